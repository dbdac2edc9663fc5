# Makes one demo track of the later edition with stored runs (run with cmake -P):
#   -DTOOL=later_demo_tool -DPROGRAM=kestrun-later -DGAME_DIR=dir -DTRACK=name -DROUTE=file
#   -DRUNS="BUS:NAME;BUS:NAME..." -DWORK=dir -DOUT=dir
# The game's track GAME_DIR/TRACK.rc (with its model set and objects) becomes a track of the
# later edition in WORK; for each run, `later_demo_tool drive` writes the script of a whole
# session (menu, the race along ROUTE with the bus model, the finish) and kestrun-later plays it
# headless, which stores the run in the track file. The files go to OUT when every run is stored.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(ext rc D3D RCM)
  if(EXISTS ${GAME_DIR}/${TRACK}.${ext})
    file(COPY_FILE ${GAME_DIR}/${TRACK}.${ext} ${WORK}/game_${TRACK}.${ext})
  endif()
endforeach()
execute_process(COMMAND ${TOOL} convert game_${TRACK}.rc ${TRACK}.rc WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "later_demo_tool convert ${TRACK}.rc failed")
endif()
file(GLOB game_files ${WORK}/game_*)
file(REMOVE ${game_files})
set(n 0)
foreach(run IN LISTS RUNS)
  string(REPLACE ":" ";" parts "${run}")
  list(GET parts 0 bus)
  list(GET parts 1 driver)
  math(EXPR n "${n} + 1")
  execute_process(COMMAND ${TOOL} drive ${TRACK}.rc ${bus} ${ROUTE} "${driver}" WORKING_DIRECTORY ${WORK}
                  OUTPUT_FILE ${WORK}/run${n}.script RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "later_demo_tool drive ${TRACK}.rc ${bus} failed")
  endif()
  file(SIZE ${WORK}/${TRACK}.rc before)
  execute_process(COMMAND ${PROGRAM} --headless --script run${n}.script WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc)
  file(SIZE ${WORK}/${TRACK}.rc after)
  if(NOT rc EQUAL 0 OR NOT after GREATER before)
    message(FATAL_ERROR "kestrun-later did not store the demo run ${n} on ${TRACK}.rc (exit ${rc})")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
foreach(ext rc D3D RCM)
  if(EXISTS ${WORK}/${TRACK}.${ext})
    file(COPY_FILE ${WORK}/${TRACK}.${ext} ${OUT}/${TRACK}.${ext})
  endif()
endforeach()
