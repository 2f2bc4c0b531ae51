#pragma once
// Headless runs step frames without pacing them: thousands pass while one
// answer is on its way, or while the HTTP library opens on its own thread.
#include "core/world.h"
#include "net/http_client.h"

// Requests on their way, or house-ad files being fetched or checked.
bool NetworkBusy(const kiln::World& world, const kiln::HttpClient& http);

// Steps frames while requests or downloads are under way, until they have
// ended and stayed quiet for ten frames and 30 ms (so that a request sent
// right after another's answer is waited for too), for 30 s at most.
// Returns at once when nothing is under way. Returns the frames stepped.
long FinishNetworkWork(kiln::World& world, const kiln::HttpClient& http, double frameSeconds);
