// An empty program: linked with one room of the game taken whole, it shows that the room needs
// nothing from the rooms above it (see CMakeLists.txt).
int main() {
  return 0;
}
