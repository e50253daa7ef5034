// Keeping the loaded libraries for the leak check: in builds under the sanitizers, every library
// loaded so far stays loaded until the process ends; elsewhere this does nothing. The window and
// the offscreen surface call it once their GL context is made.
#pragma once

namespace engine::platform {
void KeepLoadedLibrariesForLeakCheck();
}
