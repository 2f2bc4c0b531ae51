/*
 * Puts a hill in its place along the track and hands it to the current DunesManager, if there is
 * one, for its dune list and collector.
 */
#include "race/dune.h"

#include "core/entity.h"
#include "race/dunes_manager.h"

void Dune::Generate(float Offset, float Scale) {
    kiln::Transform& t = transform();
    const glm::vec3 p = t.position();
    t.SetPosition({Offset, p.y, 0.0f});
    const glm::vec3 s = t.localScale();
    t.SetLocalScale({s.x, Scale, s.z});
    if (DunesManager* manager = DunesManager::instance) {
        manager->dunes.push_back(&t);
        t.SetParent(manager->duneCollector, true);
    }
}
