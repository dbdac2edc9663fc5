// The start menu (see menu.h).
#include "kestrun/menu.h"

namespace kestrun {

void openfile(Shell& sh) {
  hal(sh);  // to be built: the menu itself
}

}  // namespace kestrun
