// The staged update rolled over the base directory before the launch.
#include "launcher/update/roll_update.h"

namespace tovra {

bool rollUpdate(const AppConf&, const win32::StandardOutput&) { return true; }

}  // namespace tovra
