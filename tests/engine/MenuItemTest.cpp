// What a menu item shows while it is pressed, disabled or given pictures.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "support/GameTest.h"

using namespace engine;

namespace {

class MenuItemTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = runScene(Scene::create());
    menu = Menu::create();
    // Keeps item positions equal to the touch coordinates used below.
    menu->setPosition(0, 0);
    scene->addChild(menu);
  }
  // A bare node with a size is enough of an image here, so the tests need no picture files.
  static Node* image(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
  }
  Scene* scene = nullptr;
  Menu* menu = nullptr;
};

TEST_F(MenuItemTest, ASpriteItemShowsOneImageForItsState) {
  struct Case {
    const char* name;
    bool withSelected, withDisabled;
    bool pressed, enabled;
    int shown;  // 0 normal, 1 selected, 2 disabled
  };
  const Case cases[] = {
      {"at rest", true, true, false, true, 0},
      {"pressed", true, true, true, true, 1},
      {"pressed without a selected image", false, true, true, true, 0},
      {"disabled", true, true, false, false, 2},
      {"disabled without a disabled image", true, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* normal = image(80, 40);
    // Larger than the normal image on purpose: the item must keep reporting 80 x 40 while this one
    // is shown.
    Node* selected = c.withSelected ? image(88, 44) : nullptr;
    Node* disabled = c.withDisabled ? image(80, 40) : nullptr;
    auto* item = MenuItemSprite::create(normal, selected, disabled, [](Ref*) {});
    menu->addChild(item);
    item->setPosition(200, 200);
    item->setEnabled(c.enabled);
    if (c.pressed) touchDown(200, 200);
    // The index is the same number as shown in the case. Slots without an image are skipped, and
    // the normal image takes over for them.
    Node* images[] = {normal, selected, disabled};
    for (int i = 0; i < 3; ++i) {
      if (!images[i]) continue;
      EXPECT_EQ(images[i]->isVisible(), i == c.shown) << "image " << i;
    }
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    // Ends the press before the item goes, so the next case starts with no finger down.
    if (c.pressed) touchUp(200, 200);
    item->removeFromParent();
  }
}

TEST_F(MenuItemTest, OpacityGivenToTheMenuReachesTheImagesAndWhatTheyHold) {
  Node* normal = image(80, 40);
  Node* face = Node::create();
  // A plain node does not hand opacity down, so without this face would stay at 255 whatever the
  // menu does.
  normal->setCascadeOpacityEnabled(true);
  normal->addChild(face);
  auto* item = MenuItemSprite::create(normal, nullptr);
  menu->addChild(item);
  menu->setOpacity(0);
  EXPECT_EQ(face->getDisplayedOpacity(), 0);
  menu->setOpacity(255);
  EXPECT_EQ(face->getDisplayedOpacity(), 255);
}

TEST_F(MenuItemTest, AnImageItemWithAMissingPictureShowsNothingAndSaysSo) {
  // A missing file still gives an item with a normal image of size 0, so callers get no null; the
  // log names the file.
  auto* item = MenuItemImage::create("no-such-picture.png", "no-such-picture.png");
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->getNormalImage(), nullptr);
  EXPECT_EQ(item->getContentSize(), Size(0, 0));
  EXPECT_TRUE(logged("no-such-picture.png"));
}

TEST_F(MenuItemTest, ALabelItemGrowsWhilePressedAndGreysWhenDisabled) {
  Node* label = image(100, 30);
  // An unusual colour, so that its return after enabling can't be mistaken for a default.
  label->setColor(Color3B(10, 200, 10));
  auto* item = MenuItemLabel::create(label, [](Ref*) {});
  item->setPosition(300, 300);
  menu->addChild(item);
  touchDown(300, 300);
  // Growing is animated and needs time to reach 1.2; the release puts the scale back to 1 with no
  // frame in between.
  advance(0.2f);
  EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
  touchUp(300, 300);
  EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
  item->setEnabled(false);
  // Disabling overwrites the label's own colour, so the item has to remember the old one to
  // restore it.
  EXPECT_EQ(label->getColor(), item->getDisabledColor());
  item->setEnabled(true);
  EXPECT_EQ(label->getColor(), Color3B(10, 200, 10));
}

}  // namespace
