// Transforms keep their world values until they or a transform above them change, and game code
// looks components and objects up every frame through small caches: these tests change the
// hierarchy in every way the engine offers between reads and compare with values worked out from
// the local poses, so that a stale cache shows.
#include "EngineFixture.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <utility>

using engine::GameObject;
using engine::Transform;

namespace {

class TransformCache : public ::testing::Test, public testsupport::CoreFixture {};
class LookupCache : public ::testing::Test, public testsupport::CoreFixture {};

// The world matrix of `t` composed from the local poses up the chain, independently of the caches.
glm::mat4 expectedWorld(const Transform* t) {
    glm::mat4 m(1.0f);
    for (; t; t = t->parent())
        m = glm::translate(glm::mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
            glm::scale(glm::mat4(1.0f), t->localScale()) * m;
    return m;
}

glm::quat expectedRotation(const Transform* t) {
    glm::quat q(1, 0, 0, 0);
    for (; t; t = t->parent())
        q = t->localRotation() * q;
    return q;
}

void expectConsistent(const Transform* t) {
    const glm::mat4 w = expectedWorld(t);
    const glm::vec3 p(w[3]);
    EXPECT_NEAR(glm::distance(t->position(), p), 0.0f, 1e-4f);
    const glm::quat q = expectedRotation(t);
    EXPECT_NEAR(std::abs(glm::dot(t->rotation(), q)), 1.0f, 1e-5f);
    const glm::vec3 probe(0.3f, -1.2f, 2.5f);
    EXPECT_NEAR(glm::distance(t->transformPoint(probe), glm::vec3(w * glm::vec4(probe, 1.0f))), 0.0f, 1e-4f);
    const glm::vec3 worldPoint(4.0f, 1.0f, -3.0f);
    EXPECT_NEAR(glm::distance(t->inverseTransformPoint(worldPoint),
                              glm::vec3(glm::inverse(w) * glm::vec4(worldPoint, 1.0f))),
                0.0f, 1e-3f);
    glm::vec3 s(1.0f);
    for (const Transform* x = t; x; x = x->parent())
        s *= x->localScale();
    EXPECT_NEAR(glm::distance(t->lossyScale(), s), 0.0f, 1e-5f);
}

TEST_F(TransformCache, ChildrenFollowEveryKindOfChangeAboveThem) {
    auto* root = GameObject::create("Root");
    auto* mid = GameObject::create("Mid", root);
    auto* leaf = GameObject::create("Leaf", mid);
    auto* other = GameObject::create("Other");
    mid->transform()->setLocalPosition({1, 2, 3});
    leaf->transform()->setLocalPosition({0, 1.5f, 0.2f});
    other->transform()->setPosition({-5, 0, 2});

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    Transform* r = root->transform();
    Transform* m = mid->transform();
    Transform* l = leaf->transform();
    const std::vector<Change> changes = {
        {"root position",
         [&] {
             r->setPosition({10, 0, -4});
         }},
        {"root local rotation", [&] { r->setLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0))); }},
        {"root euler angles",
         [&] {
             r->setLocalEulerAngles({10, 45, 5});
         }},
        {"root rotate",
         [&] {
             r->rotate({0, 30, 0});
         }},
        {"root scale",
         [&] {
             r->setLocalScale({2, 2, 2});
         }},
        {"root look at",
         [&] {
             r->lookAt({3, 1, 8});
         }},
        {"mid local position",
         [&] {
             m->setLocalPosition({-1, 0, 4});
         }},
        {"mid world rotation",
         [&] { m->setRotation(glm::angleAxis(-1.1f, glm::normalize(glm::vec3(1, 1, 0)))); }},
        {"root normalised rotation",
         [&] { r->setNormalizedRotation(glm::normalize(glm::quat(0.9f, 0.1f, 0.4f, 0.0f))); }},
        {"mid normalised world rotation",
         [&] { m->setNormalizedRotation(glm::normalize(glm::quat(0.2f, 0.0f, 0.7f, 0.3f))); }},
        {"mid non-uniform scale",
         [&] {
             m->setLocalScale({1, 0.5f, 3});
         }},
        {"leaf world position",
         [&] {
             l->setPosition({2, 2, 2});
         }},
        {"mid moves to another parent", [&] { m->setParent(other->transform(), true); }},
        {"that parent moves",
         [&] {
             other->transform()->setPosition({0, 7, 0});
         }},
        {"mid back to a root, world pose kept", [&] { m->setParent(nullptr, false); }},
        {"mid under the leafless root again", [&] { m->setParent(r, true); }},
        {"root moves again",
         [&] {
             r->translate({0, -3, 1});
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Read in a mixed order so that some caches are warm and others stale when the change comes.
        (void)l->position();
        (void)m->rotation();
        c.apply();
        expectConsistent(l);
        expectConsistent(m);
        expectConsistent(r);
    }
}

// A root whose own values were never read, a child that read one world value through it, then
// the root changed: the child must not keep what it computed before the change. Each kind of value
// on a fresh pair, so that no other read has warmed the root.
TEST_F(TransformCache, AChildReadBeforeItsUntouchedRootChangesIsRecomputed) {
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    auto pair = [](const char* name) {
        auto* root = GameObject::create(name);
        auto* child = GameObject::create("Child", root);
        child->transform()->setLocalPosition({0, 0, 1});
        return std::make_pair(root->transform(), child->transform());
    };
    {
        SCOPED_TRACE("position");
        auto [root, child] = pair("P");
        EXPECT_NEAR(child->position().z, 1.0f, 1e-6f);
        root->setLocalRotation(quarterTurn);
        EXPECT_NEAR(child->position().x, 1.0f, 1e-5f);
        EXPECT_NEAR(child->position().z, 0.0f, 1e-5f);
    }
    {
        SCOPED_TRACE("rotation");
        auto [root, child] = pair("R");
        EXPECT_NEAR(std::abs(glm::dot(child->rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
        root->setLocalRotation(quarterTurn);
        EXPECT_NEAR(std::abs(glm::dot(child->rotation(), quarterTurn)), 1.0f, 1e-6f);
    }
    {
        SCOPED_TRACE("scale");
        auto [root, child] = pair("S");
        EXPECT_NEAR(child->lossyScale().x, 1.0f, 1e-6f);
        root->setLocalScale({3, 3, 3});
        EXPECT_NEAR(child->lossyScale().x, 3.0f, 1e-6f);
    }
    {
        SCOPED_TRACE("inverse");
        auto [root, child] = pair("I");
        EXPECT_NEAR(child->inverseTransformPoint({0, 0, 3}).z, 2.0f, 1e-5f);
        root->setLocalPosition({0, 0, 5});
        EXPECT_NEAR(child->inverseTransformPoint({0, 0, 3}).z, -3.0f, 1e-5f);
    }
}

// ---- lookups by type and by name ----

struct Steerable {
    virtual ~Steerable() = default;
    virtual int wheel() const = 0;
};
struct Kart : engine::Component {
    int speed = 1;
};
// The interface sits second, so the cast has to move the pointer.
struct RacingKart : Kart, Steerable {
    int wheel() const override { return 7; }
};
struct Boat : engine::Component, Steerable {
    double hull = 2.0;
    int wheel() const override { return 3; }
};

TEST_F(LookupCache, ComponentLookupsByTypeGiveTheRightPartOfEachClassAgainAndAgain) {
    auto* a = GameObject::create("A");
    auto* b = GameObject::create("B");
    auto* c = GameObject::create("C");
    auto* racing = a->addComponent<RacingKart>();
    auto* boat = b->addComponent<Boat>();
    auto* kart = c->addComponent<Kart>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->getComponent<Steerable>(), static_cast<Steerable*>(racing));
        EXPECT_EQ(a->getComponent<Steerable>()->wheel(), 7);
        EXPECT_EQ(a->getComponent<Kart>(), static_cast<Kart*>(racing));
        EXPECT_EQ(b->getComponent<Steerable>(), static_cast<Steerable*>(boat));
        EXPECT_EQ(b->getComponent<Steerable>()->wheel(), 3);
        EXPECT_EQ(b->getComponent<Kart>(), nullptr);
        EXPECT_EQ(c->getComponent<Steerable>(), nullptr);
        EXPECT_EQ(c->getComponent<Kart>(), kart);
        EXPECT_EQ(c->getComponent<RacingKart>(), nullptr);
        EXPECT_EQ(GameObject::findObjectsOfType<Steerable>().size(), 2u);
    }
}

TEST_F(LookupCache, FindByNameFollowsRenamesActivationAndDestruction) {
    auto* first = GameObject::create("Button");
    auto* second = GameObject::create("Button");
    EXPECT_EQ(GameObject::find("Button"), first);
    EXPECT_EQ(GameObject::find("Button"), first);
    first->setActive(false);
    EXPECT_EQ(GameObject::find("Button"), second);
    first->setActive(true);
    EXPECT_EQ(GameObject::find("Button"), first);
    first->setName("Renamed");
    EXPECT_EQ(GameObject::find("Button"), second);
    EXPECT_EQ(GameObject::find("Renamed"), first);
    EXPECT_EQ(GameObject::find("Late"), nullptr);
    auto* late = GameObject::create("Late");
    EXPECT_EQ(GameObject::find("Late"), late);
    // Deactivating a parent hides its children from the lookup too.
    auto* holder = GameObject::create("Holder");
    auto* inner = GameObject::create("Inner", holder);
    EXPECT_EQ(GameObject::find("Inner"), inner);
    holder->setActive(false);
    EXPECT_EQ(GameObject::find("Inner"), nullptr);
    holder->setActive(true);
    EXPECT_EQ(GameObject::find("Inner"), inner);
    GameObject::destroy(second);
    step();
    EXPECT_EQ(GameObject::find("Button"), nullptr);
}

} // namespace
