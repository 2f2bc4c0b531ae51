#include "render/sprite.h"

#include "render/live_list.h"

namespace kiln {

// A world torn down without disabling its components must not leave
// dangling entries behind.
Sprite::~Sprite() { LiveList<Sprite>::Of().Remove(this); }
void Sprite::OnEnable() { LiveList<Sprite>::Of().Add(this); }
void Sprite::OnDisable() { LiveList<Sprite>::Of().Remove(this); }

}  // namespace kiln
