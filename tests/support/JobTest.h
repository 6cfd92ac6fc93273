#pragma once
// A job played through the harness as a child plays it:
//
//   class PoliceTest : public engine_test::JobTest {
//    protected:
//     PoliceTest() : JobTest(GAME_POLICE) {}
//   };
//
//   TEST_F(PoliceTest, ATapMovesTheCar) {
//     openJob();                       // the job's scene from the game's table
//     startPlay();                     // the opening picture tapped, the play begun
//     tap(300, 200);
//     EXPECT_TRUE(waitFor([&] { return ...; }, 2.0f));
//   }
//
// Every test starts the game afresh: the menu's start-up record, continuous play on, no
// network on the test host, the scene table installed, a fixed wall clock (so the job's
// draws repeat) and the shuffles started again (so its orders repeat).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/GameIndex.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/scene/Sprite.h"
#include "host/TestHost.h"
#include "support/GameTest.h"

namespace demo {
class DemoService;
}

namespace engine_test {

class JobTest : public GameTest {
 public:
  // Where things are on the 1024 x 614 screen.
  static constexpr float kCentreX = 512, kCentreY = 307;
  static constexpr float kPauseButtonX = 984, kPauseButtonY = 574;
  // The pause panel's buttons: the panel's corner (360.5, 242) plus each button's place.
  static constexpr float kPanelHomeX = 420, kPanelSoundX = 511, kPanelCancelX = 604, kPanelButtonY = 307;
  static constexpr float kEndingHomeX = 60, kEndingHomeY = 566;

 protected:
  // `game` is the job's E_GAME number.
  explicit JobTest(int game);
  ~JobTest() override;
  void SetUp() override;
  void TearDown() override;

  int jobNumber() const { return _game; }

  // The job's scene from the game's table, running; nullptr when the table has none.
  engine::Scene* openJob();
  // The real menu, with the demo service's quiet answer taken in, then the job's own
  // button tapped and its scene up after the title and the fade. False when any of it
  // did not come.
  bool openFromMenu();
  // The one node of this type in the running scene; nullptr when none or several.
  template <typename T>
  T* job() const {
    auto found = findAll<T>();
    return found.size() == 1 ? found[0] : nullptr;
  }
  // Waits for the opening picture to take taps, taps it and waits out the fade and the
  // play's first frame: the play has begun.
  void startPlay();

  // Frames until the condition holds, at most `limit` seconds; false when it never did.
  bool waitFor(const std::function<bool()>& condition, float limit);

  // --- What a child hears
  // Times a sound started whose file is `file` or ends with "/" + `file`.
  int timesPlayed(const std::string& file) const;
  // A sound of that file playing now, not paused.
  bool soundPlayingNow(const std::string& file) const;
  static engine::RecordingAudioDevice* device() { return engine::RecordingAudioDevice::fromCurrent(); }

  // --- What a child sees
  static bool shows(const engine::Sprite* sprite, const std::string& frame);
  // The card in slot k of the row along the top; nullptr while there is none.
  engine::Sprite* slotRowItem(int k) const;
  // Item k of the ending's row (a button showing the card); nullptr when none.
  engine::Node* endingRowItem(int k) const;
  // The frame name a sprite shows, among `candidates`; empty when none.
  static std::string shownFrame(const engine::Sprite* sprite, const std::vector<std::string>& candidates);

  host::TestHost host;

 private:
  int _game;
  std::unique_ptr<demo::DemoService> _service;
};

}  // namespace engine_test
