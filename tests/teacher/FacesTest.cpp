// The hero's faces at the teacher's set-up: the record's face data and the offsets of the
// pictures the teacher wears.
#include <memory>

#include "common/IndexData.h"
#include "engine/scene/Scene.h"
#include "teacher/TeacherTest.h"

namespace {

// The teacher with its face offsets in sight.
class TeacherFaces : public GameTeacher {
 public:
  float offset(int n) const { return faceOffsets[n]; }
};

class FacesTest : public LessonTest {
 protected:
  TeacherFaces* openFaces() {
    engine::Scene* scene = engine::Scene::create();
    auto* teacher = engine::createNode<TeacherFaces>();
    scene->addChild(teacher);
    runScene(scene);
    return teacher;
  }
};

// The demo faces end in the bytes 12, -10, 8, -6 and 3.
TEST_F(FacesTest, TheHerosRecordGetsItsFaceDataAndTheWornPicturesTheirRawOffsets) {
  auto record = std::make_unique<IndexData>();
  record->id = -1;
  IndexData* hero = record.get();
  Util::getInstance()->idxVector.push_back(std::move(record));

  TeacherFaces* teacher = openFaces();
  const float expected[5] = {12, -10, 8, -6, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(hero->faceOffsets[i], expected[i]) << "record face " << i;
  const float worn[5] = {12, -10, 8, 0, 3};  // face 3 is not read
  for (int i = 0; i < 5; ++i) EXPECT_EQ(teacher->offset(i), worn[i]) << "face " << i;
}

TEST_F(FacesTest, WithoutTheHerosRecordThePlayStillRuns) {
  Util::getInstance()->idxVector.clear();
  TeacherFaces* teacher = openFaces();
  EXPECT_EQ(teacher->offset(1), -10);
  startPlay();
  EXPECT_TRUE(waitForQuestion()) << "the first question";
}

}  // namespace
