#pragma once
// The analytics service's scene object: its uploader posts the events file's
// lines to the collector in batches (form fields "game_key", "events" - a
// JSON array of the events - and "signature", the HMAC-SHA-256 of the events
// text under the secret key). Lines leave the file only after a 2xx answer.
// Waits are in real seconds, so a slowed game clock does not hold it up.
#include "core/component.h"
#include "core/entity.h"
#include "core/world.h"

namespace kiln {

class AnalyticsUploader : public Component {
public:
    void OnEnable() override;

    int batchesAccepted() const { return batchesAccepted_; }
    int failuresInARow() const { return failuresInARow_; }
    // Stopped for this run after too many failed posts in a row.
    bool gaveUp() const { return gaveUp_; }

private:
    Routine Upload();

    RoutineId routine_ = 0;
    int batchesAccepted_ = 0;
    int failuresInARow_ = 0;
    bool gaveUp_ = false;
};

// The template of the service's object: an entity "Analytics" with the uploader.
Entity& AnalyticsObject(World& world);

}  // namespace kiln
