// The game's components register themselves with the runtime's type registry from their own
// files; this file only keeps the game library non-empty while it has no other source.
namespace game {
int kGameModuleAnchor = 0;
}
