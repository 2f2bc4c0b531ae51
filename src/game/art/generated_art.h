#pragma once
#include "render/texture_registry.h"

// Registers the game's own art, painted by code the first time a texture is
// drawn (headless runs paint nothing). Names:
//   ball_player, ball_rival, ball_rival_<tint> (red, blue, purple, pink,
//   teal, yellow, grey): ball characters with faces
//   dunes_gold, dunes_dusk, dunes_pale: sand with a textured gradient, the
//   crest at the top row (mesh v = 1)
//   sky, cloud_0 .. cloud_2, coin, marker_post, deco_cactus, deco_rock,
//   deco_palm, crown, particle
//   ui_panel, ui_button, ui_button_round, ui_bar: white UI shapes to tint
//   ball_item_<name>, shop_<name>: patterned balls of the item menus and shop
//   ground_<name>: sands of the item menus; world_<piece>, world_thumb_<name>:
//   world backdrops and their pictures; ui_sound_on/off, ui_diamond,
//   ui_select_frame: panel icons
void RegisterGeneratedArt(kiln::TextureRegistry& registry);
