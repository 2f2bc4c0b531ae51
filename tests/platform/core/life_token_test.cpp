#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/weak_ref.h"

namespace {

using kiln::LifeToken;

// Tokens come from shared slabs: more at once than a slab holds are all
// distinct, and a block given back starts a new token alive.
TEST(LifeTokens, ManyAtOnceAreDistinctAndAReturnedOneStartsAlive) {
    std::vector<std::shared_ptr<LifeToken>> tokens;
    std::set<const LifeToken*> places;
    for (int i = 0; i < 600; ++i) {
        tokens.push_back(kiln::NewLifeToken());
        places.insert(tokens.back().get());
    }
    EXPECT_EQ(places.size(), tokens.size());
    for (auto& t : tokens) t->alive = false;
    const LifeToken* last = tokens.back().get();
    tokens.pop_back();
    const std::shared_ptr<LifeToken> fresh = kiln::NewLifeToken();
    EXPECT_EQ(fresh.get(), last);
    EXPECT_TRUE(fresh->alive);
}

// A reference may be let go of on another thread than the one that made it.
TEST(LifeTokens, TakenAndGivenBackOnSeveralThreads) {
    std::vector<std::shared_ptr<LifeToken>> handed;
    for (int i = 0; i < 2000; ++i) handed.push_back(kiln::NewLifeToken());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        std::vector<std::shared_ptr<LifeToken>> share(handed.begin() + t * 500, handed.begin() + (t + 1) * 500);
        threads.emplace_back([share = std::move(share)]() mutable {
            std::vector<std::shared_ptr<LifeToken>> own;
            for (int i = 0; i < 500; ++i) {
                own.push_back(kiln::NewLifeToken());
                share[static_cast<size_t>(i)].reset();
            }
            for (const auto& token : own) EXPECT_TRUE(token->alive);
        });
    }
    handed.clear();
    for (std::thread& t : threads) t.join();
}

}  // namespace
