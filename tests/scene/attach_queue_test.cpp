// A worker thread builds a tree while the main thread runs frames, and hands
// it over through the attach queue: the next update pass attaches it and
// runs its completion before the tree update reaches it. A camera in that
// tree is created on the worker and touches nothing of the live scene.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/scene/scene_probes.h"
#include "tests/support/game_harness.h"

namespace
{

class AttachQueue : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(harness.Ready()) << harness.log.Text(); }

    GameHarness harness{"pl_attach_queue_test"};
    EventRecorder recorder;
};

// Records the completion with where the child hangs when it runs.
class CompletionProbe
{
public:
    explicit CompletionProbe(EventRecorder* recorderValue) : recorder(recorderValue) {}

    int OnAttached(intptr_t argument)
    {
        const cGameObject* child = reinterpret_cast<const cGameObject*>(argument);
        recorder->RecordObject(child, "completion");
        return 0;
    }

    EventRecorder* recorder;
};

TEST_F(AttachQueue, WorkerBuiltTreeIsAttachedAndCompletedBeforeItsFirstUpdate)
{
    cObjectManager* manager = harness.manager;
    // Live objects the main thread keeps updating and whose matrices a
    // stray camera creation would rewrite.
    ProbeObject* live = new ProbeObject("live", manager->camera, &recorder);
    live->recording = false;
    Matrix4 place;
    place.SetTranslation(Vector3(5, 6, 7));
    live->transform.SetLocalMatrix(place);

    CompletionProbe completion(&recorder);
    std::atomic<bool> queued{false};
    ProbeObject* window = nullptr;
    std::thread worker(
        [&]
        {
            window = new ProbeObject("window", nullptr, &recorder);
            ProbeObject* button = new ProbeObject("button", window, &recorder);
            button->AddNode();
            cCameraObject* camera = new cCameraObject("view", window);
            new ProbeObject("under_view", camera, &recorder);
            camera->OnCreated();
            manager->QueueAttach(window, manager->camera,
                                 MakeDelegate(&completion, &CompletionProbe::OnAttached));
            queued = true;
        });
    while (!queued)
    {
        harness.Frame();
    }
    worker.join();

    // The worker may have queued before any of those frames or during one.
    harness.Frame();
    const std::string lines = recorder.Text();
    ASSERT_FALSE(recorder.Lines().empty());
    EXPECT_EQ(recorder.Lines().front(), "root/camera/window:completion") << lines;
    EXPECT_NE(lines.find("root/camera/window:Update\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("root/camera/window/button:Draw"), std::string::npos) << lines;
    EXPECT_EQ(window->GetParent(), manager->camera);
    EXPECT_EQ(window->GetChildren().front()->GetName(), "view")
        << "the camera went to the front of its own tree";
    EXPECT_EQ(live->transform.local, place) << "the live scene was left alone";
    EXPECT_TRUE(harness.manager->attachQueue.empty());
}

TEST_F(AttachQueue, EntriesQueuedByACompletionWaitForTheNextPass)
{
    cObjectManager* manager = harness.manager;
    cGameObject* first = new cGameObject("first", nullptr);
    cGameObject* second = new cGameObject("second", nullptr);
    struct Chain
    {
        cObjectManager* manager;
        cGameObject* second;
        int OnFirst(intptr_t)
        {
            manager->QueueAttach(second, manager->camera, SharedPointer<cDelegate>());
            return 0;
        }
    } chain{manager, second};
    manager->QueueAttach(first, manager->camera, MakeDelegate(&chain, &Chain::OnFirst));
    manager->QueueAttach(nullptr, manager->camera, recorder.Handler("null_child"));
    harness.Frame();
    EXPECT_EQ(first->GetParent(), manager->camera);
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(recorder.Text(), "null:null_child\n");
    harness.Frame();
    EXPECT_EQ(second->GetParent(), manager->camera);
}

TEST_F(AttachQueue, MarkingFromAnotherThreadDeletesOnTheMainThread)
{
    cObjectManager* manager = harness.manager;
    cGameObject* doomed = new cGameObject("doomed", manager->camera);
    recorder.Listen(doomed, "on_delete");
    std::thread marker([doomed] { doomed->MarkForDelete(); });
    for (int i = 0; i < 3; ++i)
    {
        harness.Frame();
    }
    marker.join();
    harness.Frame();
    EXPECT_EQ(recorder.Text(), "root/camera/doomed:on_delete\n");
    EXPECT_EQ(manager->camera->childList->FindChild("doomed"), nullptr);
}

TEST_F(AttachQueue, WaitingTreesAreDeletedWithTheManager)
{
    cGameObject* never = new cGameObject("never", nullptr);
    recorder.Listen(never, "on_delete");
    harness.manager->QueueAttach(never, harness.manager->camera, SharedPointer<cDelegate>());
    delete harness.manager;
    harness.manager = nullptr;
    EXPECT_EQ(recorder.Text(), "never:on_delete\n");
}

} // namespace
