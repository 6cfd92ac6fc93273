// Touches and keys: who gets a finger, in which order, and when nobody does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scheduler/Scheduler.h"
#include "support/GameTest.h"

using namespace engine;

namespace {

// Listeners and buttons append words to events, and a test compares the whole string, so an extra,
// missing or misplaced call shows up.
class InputTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = runScene(Scene::create());
  }

  // A listener on `node` that records its name on every phase and claims when asked.
  EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim = true,
                                     bool swallow = true) {
    // The callbacks copy name and claim because they run long after listen has returned; they
    // reach events through the fixture.
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [this, name, claim](Touch*, Event*) {
      events += name + ".began ";
      // Claiming decides who hears the rest of the touch: a listener that answers false logs its
      // ".began" and nothing more.
      return claim;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { events += name + ".moved "; };
    l->onTouchEnded = [this, name](Touch*, Event*) { events += name + ".ended "; };
    l->onTouchCancelled = [this, name](Touch*, Event*) { events += name + ".cancelled "; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
  }

  // A full-screen layer that swallows every touch it gets (a popup's dimmer).
  Layer* dimmer(int z) {
    Layer* layer = Layer::create();
    scene->addChild(layer, z);
    listen(layer, "dimmer");
    return layer;
  }

  // A 100 x 100 item centred on (x, y) in a menu at the origin.
  MenuItem* button(Menu* menu, float x, float y, const std::string& name) {
    MenuItem* item = MenuItem::create([this, name](Ref*) { events += name + ".tapped "; });
    item->setContentSize(Size(100, 100));
    item->setPosition(x, y);
    menu->addChild(item);
    return item;
  }

  Menu* menuAt(Node* parent, int z) {
    Menu* menu = Menu::create();
    // At the origin of an unmoved parent, an item's position is also the point to tap.
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
  }

  Scene* scene = nullptr;
  std::string events;
};

TEST_F(InputTest, AMenuAboveASwallowingLayerGetsItsTouchesFirst) {
  struct Case {
    const char* name;
    int menuZ, dimmerZ;
    bool menuFirst;  // added before the dimmer
    Vec2 tap;
    std::string events;
  };
  const Case cases[] = {
      {"under the dimmer", 1, 3, false, {200, 200}, "dimmer.began dimmer.ended "},
      {"on the button, menu above", 2, 1, true, {200, 200}, "ok.tapped "},
      {"beside the button", 2, 1, true, {400, 200}, "dimmer.began dimmer.ended "},
      {"same z, menu added later", 0, 0, false, {200, 200}, "ok.tapped "},
      {"same z, menu added first", 0, 0, true, {200, 200}, "dimmer.began dimmer.ended "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the last case's nodes away together with their listeners, which would otherwise write
    // into this case's events.
    scene->removeAllChildren();
    events.clear();
    Menu* menu = nullptr;
    // The order of adding matters just when both z values are equal: the later one is then in
    // front. The button covers 150 to 250 on both axes, so the tap at x 400 misses it and falls
    // through to the dimmer although the menu is above.
    if (c.menuFirst) menu = menuAt(scene, c.menuZ);
    dimmer(c.dimmerZ);
    if (!c.menuFirst) menu = menuAt(scene, c.menuZ);
    button(menu, 200, 200, "ok");
    tap(c.tap);
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(InputTest, NestedZOrderDecidesWhoIsInFront) {
  // Drawn: b, b1 (z 5 in b), a1 (z -1 in a), a. Front-most first.
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a, 1);
  scene->addChild(b, 0);
  Node* a1 = Node::create();
  Node* b1 = Node::create();
  a->addChild(a1, -1);
  // z is compared among siblings. b1 has z 5 but stays behind a, since its parent b (z 0) lies
  // behind a (z 1). A negative z puts a child behind its own parent, so a1 comes after a.
  b->addChild(b1, 5);
  // Registered in an order that is neither front to back nor back to front, so the result must
  // come from the graph. None of them swallows, so all four get the touch.
  for (auto [node, name] : {std::pair<Node*, const char*>{b1, "b1"}, {a, "a"}, {b, "b"}, {a1, "a1"}})
    listen(node, name, true, false);
  tap(10, 10);
  EXPECT_EQ(events, "a.began a1.began b1.began b.began a.ended a1.ended b1.ended b.ended ");
}

TEST_F(InputTest, HiddenOrDisabledItemsNeverClaim) {
  struct Case {
    const char* name;
    // Spoils one thing on the way from holder to item, after the button is in place and before the
    // tap.
    std::function<void(Node* holder, Menu* menu, MenuItem* item)> spoil;
  };
  const Case cases[] = {
      {"item hidden", [](Node*, Menu*, MenuItem* i) { i->setVisible(false); }},
      {"item disabled", [](Node*, Menu*, MenuItem* i) { i->setEnabled(false); }},
      {"item shrunk to nothing", [](Node*, Menu*, MenuItem* i) { i->setScale(0); }},
      {"menu hidden", [](Node*, Menu* m, MenuItem*) { m->setVisible(false); }},
      {"menu disabled", [](Node*, Menu* m, MenuItem*) { m->setEnabled(false); }},
      {"an ancestor hidden", [](Node* h, Menu*, MenuItem*) { h->setVisible(false); }},
      {"menu paused", [](Node*, Menu* m, MenuItem*) { m->pause(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    events.clear();
    // Lies under the menu and takes what the menu lets through, so its two words prove that the
    // touch was passed on and not just lost.
    dimmer(0);
    // An extra level between scene and menu, so that one case can hide an ancestor that is not the
    // menu itself.
    Node* holder = Node::create();
    scene->addChild(holder, 1);
    Menu* menu = menuAt(holder, 0);
    MenuItem* item = button(menu, 200, 200, "ok");
    c.spoil(holder, menu, item);
    tap(200, 200);
    EXPECT_EQ(events, "dimmer.began dimmer.ended ");
    EXPECT_FALSE(item->isSelected());
  }
}

TEST_F(InputTest, AnItemIsSelectedWhilePressedAndActivatedOnReleaseInside) {
  Menu* menu = menuAt(scene, 0);
  MenuItem* ok = button(menu, 200, 200, "ok");
  MenuItem* next = button(menu, 300, 200, "next");

  touchDown(200, 200);
  EXPECT_TRUE(ok->isSelected());
  // The item reaches up to y 250. The menu keeps its claim on the finger out here, but lifting it
  // over no item activates nothing.
  touchMove(200, 400);  // off every item
  EXPECT_FALSE(ok->isSelected());
  touchUp(200, 400);
  EXPECT_EQ(events, "");

  touchDown(200, 200);
  // Selection follows the finger within one touch: next covers x 250 to 350, so it is selected at
  // 300 and receives the tap, though the press began on ok.
  touchMove(300, 200);  // onto the other item
  EXPECT_FALSE(ok->isSelected());
  EXPECT_TRUE(next->isSelected());
  touchUp(300, 200);
  EXPECT_EQ(events, "next.tapped ");
  EXPECT_FALSE(next->isSelected());

  events.clear();
  touchDown(200, 200);
  // The release is checked against where the item is now. It covers x 550 to 650, so lifting at
  // 200 misses it even though the finger never moved.
  ok->setPosition(600, 200);  // it moved away under the finger
  touchUp(200, 200);
  EXPECT_EQ(events, "");
}

TEST_F(InputTest, AnItemTakenAwayWhilePressedIsForgotten) {
  Menu* menu = menuAt(scene, 0);
  button(menu, 200, 200, "ok");
  touchDown(200, 200);
  // The menu must drop its pressed item here; otherwise the move and release below would reach an
  // item that has left it.
  menu->removeAllChildren();
  touchMove(210, 200);
  touchUp(210, 200);
  button(menu, 200, 200, "again");
  touchDown(200, 200);
  // The same again with the item removing itself, and with a release that follows directly,
  // without a move.
  menu->getChildren()[0]->removeFromParent();
  touchUp(200, 200);
  EXPECT_EQ(events, "");
  // A fresh item still works, so the two broken presses left no touch claimed in the menu.
  button(menu, 200, 200, "last");
  tap(200, 200);
  EXPECT_EQ(events, "last.tapped ");
}

TEST_F(InputTest, TheTopMostItemWins) {
  Menu* menu = menuAt(scene, 0);
  // This one covers x 150 to 250 and the next 200 to 300, so the tap at 225 is inside both. With
  // equal z the later item is in front.
  button(menu, 200, 200, "under");
  button(menu, 250, 200, "over");  // overlaps, added later
  tap(225, 200);
  EXPECT_EQ(events, "over.tapped ");
}

TEST_F(InputTest, TouchesArriveWhileTheSchedulerIsPaused) {
  Menu* menu = menuAt(scene, 0);
  button(menu, 200, 200, "resume");
  // Pausing the scheduler's targets stops time but not input, unlike pause() on a node, which
  // silences its listeners. A pause screen needs this for its resume button. The returned set must
  // go back to resumeTargets.
  std::set<void*> paused = director()->getScheduler()->pauseAllTargets();
  tap(200, 200);
  EXPECT_EQ(events, "resume.tapped ");
  director()->getScheduler()->resumeTargets(paused);
}

TEST_F(InputTest, ListenersOfPausedOrAbsentNodesGetNothing) {
  Node* node = Node::create();
  scene->addChild(node);
  listen(node, "n");
  node->pause();
  tap(1, 1);
  EXPECT_EQ(events, "");
  node->resume();
  tap(1, 1);
  EXPECT_EQ(events, "n.began n.ended ");

  events.clear();
  // Removal gives up the scene's reference; this one keeps the node for adding it again.
  RefPtr<Node> keep(node);
  // Without cleanup the listener stays attached and merely sleeps while the node is off the scene,
  // so adding the node back is enough to wake it.
  node->removeFromParentAndCleanup(false);
  tap(1, 1);
  EXPECT_EQ(events, "");
  scene->addChild(node);
  tap(1, 1);
  EXPECT_EQ(events, "n.began n.ended ");
}

TEST_F(InputTest, MovesAndTheEndGoOnlyToWhoClaimed) {
  Node* front = Node::create();
  Node* back = Node::create();
  scene->addChild(back, 0);
  scene->addChild(front, 1);
  // Set to swallow, but it declines the touch. Swallowing takes effect with a claim, so back still
  // gets its turn.
  listen(front, "front", false);
  listen(back, "back", true, false);
  Vec2 start, previous, location;
  auto* watcher = EventListenerTouchOneByOne::create();
  watcher->onTouchBegan = [](Touch*, Event*) { return true; };
  watcher->onTouchMoved = [&](Touch* t, Event*) {
    start = t->getStartLocation();
    previous = t->getPreviousLocation();
    location = t->getLocation();
  };
  // Priority 1 comes after the scene graph, so the watcher sees this touch just because back
  // claims without swallowing.
  director()->getEventDispatcher()->addEventListenerWithFixedPriority(watcher, 1);

  // Two steps make moves to (25, 30) and (40, 50). At the last one the previous location is (25,
  // 30), while the start stays at (10, 10).
  drag(Vec2(10, 10), Vec2(40, 50), 2);
  EXPECT_EQ(events, "front.began back.began back.moved back.moved back.ended ");
  EXPECT_EQ(start, Vec2(10, 10));
  EXPECT_EQ(previous, Vec2(25, 30));
  EXPECT_EQ(location, Vec2(40, 50));
}

TEST_F(InputTest, CancellingEveryTouchEndsEachClaimOnceAndDropsTheRestOfTheTouch) {
  Menu* menu = menuAt(scene, 1);
  MenuItem* ok = button(menu, 200, 200, "ok");
  Node* play = Node::create();
  scene->addChild(play, 0);
  listen(play, "play");

  // The last argument tells the fingers apart. Two are down at once, each claimed by a different
  // listener.
  touchDown(600, 300, 1);  // on the play
  touchMove(620, 300, 1);
  touchDown(200, 200, 0);  // on the button
  EXPECT_TRUE(ok->isSelected());
  // The menu's claim ends as well: the button is deselected without its callback running, so a
  // cancelled press never counts as a tap.
  director()->getEventDispatcher()->cancelAllTouches();
  EXPECT_EQ(events, "play.began play.moved play.cancelled ");
  EXPECT_FALSE(ok->isSelected());
  // The dispatcher has forgotten both fingers, so later moves and lifts with their numbers find no
  // touch to belong to.
  EXPECT_EQ(director()->getEventDispatcher()->getTouchCount(), 0u);

  // The fingers still down move and lift into nothing.
  touchMove(640, 300, 1);
  touchUp(640, 300, 1);
  touchUp(200, 200, 0);
  EXPECT_EQ(events, "play.began play.moved play.cancelled ");

  events.clear();
  // New touches work at once, on the same spots and with no tick needed.
  tap(200, 200);
  tap(600, 300);
  EXPECT_EQ(events, "ok.tapped play.began play.ended ");
}

TEST_F(InputTest, FixedPrioritiesComeBeforeAndAfterTheSceneGraph) {
  Node* node = Node::create();
  scene->addChild(node);
  listen(node, "node", true, false);
  // Each of these declines the touch, and node claims without swallowing, so the touch travels the
  // whole line. Lower numbers go first: -7, -1, the scene graph, then 5.
  auto fixed = [this](int priority, const std::string& name) {
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this, name](Touch*, Event*) {
      events += name + " ";
      return false;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, priority);
  };
  fixed(5, "after");
  fixed(-1, "first");
  fixed(-7, "very first");
  touchDown(1, 1);
  EXPECT_EQ(events, "very first first node.began after ");
}

TEST_F(InputTest, ListenersMayBeAddedAndRemovedFromInsideCallbacks) {
  Node* node = Node::create();
  scene->addChild(node);
  EventDispatcher* dispatcher = director()->getEventDispatcher();
  EventListenerTouchOneByOne* victim = nullptr;
  auto* self = EventListenerTouchOneByOne::create();
  // victim is captured by reference because it gets its value further down; self is copied. The
  // body goes on using its captures after removing self, so the dispatcher must keep a listener
  // alive until its callback returns.
  self->onTouchBegan = [&, self](Touch*, Event*) {
    events += "self ";
    // victim's turn has not come yet, and the removal counts for the touch under way, so it logs
    // nothing.
    dispatcher->removeEventListener(victim);
    dispatcher->removeEventListener(self);
    // A listener added during a touch must wait for the next one: "newcomer.began " appears with
    // the second tap.
    listen(node, "newcomer", false);
    return false;
  };
  dispatcher->addEventListenerWithFixedPriority(self, -1);
  victim = listen(node, "victim");
  touchDown(1, 1);
  EXPECT_EQ(events, "self ");
  touchUp(1, 1);
  events.clear();
  tap(1, 1);
  EXPECT_EQ(events, "newcomer.began ");
}

TEST_F(InputTest, AMenuCallbackMayRemoveTheMenu) {
  Layer* popup = Layer::create();
  scene->addChild(popup);
  Menu* menu = menuAt(popup, 0);
  MenuItem* close = button(menu, 200, 200, "close");
  // Takes away the popup, the menu and the very item whose callback is running, so the menu must
  // not rely on them being kept by the scene once it has called.
  close->setCallback([popup](Ref*) { popup->removeFromParent(); });
  tap(200, 200);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // Runs a full frame after the removal, so anything that still pointed at the popup would be used
  // here.
  tick();
}

TEST_F(InputTest, TheBackKeyReachesKeyboardListeners) {
  Node* node = Node::create();
  scene->addChild(node);
  std::vector<std::pair<EventKeyboard::KeyCode, bool>> keys;
  auto* l = EventListenerKeyboard::create();
  l->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) { keys.emplace_back(k, true); };
  // The press arrives as KEY_ESCAPE and the release as KEY_BACK, so a release handler that looks
  // for KEY_ESCAPE would miss the back key.
  l->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) { keys.emplace_back(k, false); };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
  pressBack();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], std::make_pair(EventKeyboard::KeyCode::KEY_ESCAPE, true));
  EXPECT_EQ(keys[1], std::make_pair(EventKeyboard::KeyCode::KEY_BACK, false));
  // Removal with cleanup takes the listener along, so the second press adds no entries.
  node->removeFromParent();
  pressBack();
  EXPECT_EQ(keys.size(), 2u);
}

}  // namespace
