// Check boxes, radio buttons and sliders under injected mouse input and
// property writes, as one table: what toggles, what each change raises, the
// slider's clamping, knob placement, drag mapping and modality.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/source/gui/controls/button/button.h"
#include "engine/source/gui/controls/checkbox/checkbox.h"
#include "engine/source/gui/controls/slider/slider.h"
#include "engine/source/gui/window/window.h"
#include "engine/source/scene/model_node.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test
{
namespace
{

// A slider at (512, 300): a 300-wide track, a 24-wide knob at the track's
// start (centre x 374); the knob's travel is 288.
constexpr float kSliderX = 512.0f;
constexpr float kSliderY = 300.0f;
// The knob's centre at cur 0 is 512 - 138 = 374; adding the travel of 288 gives 662, its position
// at max.
constexpr float kKnobStartX = kSliderX - 138.0f;

class ValueControlTest : public GuiTest
{
public:
    void SetUp() override
    {
        GuiTest::SetUp();
        Mount();
    }

    cCheckbox* MakeCheckbox(const std::string& name, float x)
    {
        auto* box = Make<cCheckbox>(name, "chk_32", x, 200.0f);
        recorder.Listen(box, "on_click");
        return box;
    }

    // Builds the slider from child objects marked by their "object" property, so the children and
    // their properties have to be in place before OnCreated. Without a track there is no length to
    // travel.
    cSlider* MakeSlider(const std::string& name, bool withTrack = true, bool vertical = false)
    {
        auto* slider = Make<cSlider>(name, nullptr, kSliderX, kSliderY);
        slider->vertical = vertical;
        if (withTrack)
        {
            auto* track = new cGeometryObject("track", slider);
            // Upright, a tall panel serves as the track.
            Place(track, vertical ? "panel_options" : "slider_track", 0.0f, 0.0f, 0.0f);
            track->state.SetProperty("object", "tracker");
        }
        auto* knob = new cGeometryObject("knob", slider);
        Place(knob, "slider_knob", -138.0f, 0.0f, -1.0f);
        knob->state.SetProperty("object", "button");
        slider->OnCreated();
        recorder.Listen(slider, "on_change");
        // One frame brings the world matrices up to date, which KnobX and mouse moves to
        // kKnobStartX rely on.
        harness.Frame();
        return slider;
    }

    static float KnobX(const cSlider* slider) { return slider->knob->transform.world._41; }
};

// Records the slider's value at each change and writes "cur" from inside
// its own handler.
struct Reentry
{
    // The argument is the slider that raised the event. The value is logged before 10 is written,
    // so a nested call would show up as a second entry.
    int OnChange(intptr_t object)
    {
        auto* changed = reinterpret_cast<cSlider*>(object);
        log += std::to_string(changed->cur) + ";";
        changed->state.SetProperty("cur", "10");
        return 0;
    }
    std::string log;
};

// run carries out its steps on the shared fixture and sums up what it saw in one string, so that
// states and recorded events are compared together and in order.
struct ValueCase
{
    const char* name;
    std::function<std::string(ValueControlTest&)> run;
    std::string expected;
};

TEST_F(ValueControlTest, ChecksRadiosAndSliders)
{
    const ValueCase cases[] = {
        {"a click toggles a check box once, on the release",
         [](ValueControlTest& t)
         {
             cCheckbox* box = t.MakeCheckbox("box", 300.0f);
             t.harness.Frame();
             t.Run({Move(300.0f, 200.0f), Down()});
             // Sampled while the button is held: off here and true after the release shows that
             // the press alone does not toggle.
             const std::string during = box->checked ? "on" : "off";
             t.Run({Up()});
             return during + " " + box->state.GetProperty("checked") + " " + t.recorder.Text();
         },
         "off true root/camera/box:on_click\n"},
        {"pressing, leaving and releasing outside toggles nothing",
         [](ValueControlTest& t)
         {
             cCheckbox* box = t.MakeCheckbox("box", 300.0f);
             t.harness.Frame();
             t.Run({Move(300.0f, 200.0f), Down(), Move(600.0f, 600.0f), Up()});
             return box->state.GetProperty("checked") + " " + t.recorder.Text();
         },
         "false "},
        {"writing the value a check box has raises nothing; a change raises on_click",
         [](ValueControlTest& t)
         {
             cCheckbox* box = t.MakeCheckbox("box", 300.0f);
             // This write changes the value and is recorded, hence the clear; only the second true
             // tests an unchanged value.
             box->state.SetProperty("checked", "true");
             t.recorder.Clear();
             box->state.SetProperty("checked", "true");
             const std::string same = t.recorder.Text();
             box->state.SetProperty("checked", "false");
             return "[" + same + "] " + t.recorder.Text();
         },
         "[] root/camera/box:on_click\n"},
        {"the check-box atlas cell follows checked, hover and enabled",
         [](ValueControlTest& t)
         {
             cCheckbox* box = t.MakeCheckbox("box", 300.0f);
             t.harness.Frame();
             // Cuts the mesh's atlas offsets to fixed widths, so 0.250000 and 0.000000 become
             // 0.25,0.0.
             auto cell = [box]
             {
                 const cSubMesh& mesh = box->modelNode->holder.geometry.subMeshes.at(0);
                 return std::to_string(mesh.offsetU).substr(0, 4) + "," +
                        std::to_string(mesh.offsetV).substr(0, 3);
             };
             // The four samples are hovered and unchecked (0.25,0.0), hovered and checked
             // (0.00,0.5), checked but disabled (0.75,0.5), and checked, enabled and no longer
             // hovered (0.75,0.0).
             std::string text;
             t.Run({Move(300.0f, 200.0f)});
             text += cell() + " ";
             box->state.SetProperty("checked", "true");
             // No frame runs after the property write, so the cell has to change with the write
             // itself.
             text += cell() + " ";
             box->state.SetEnabled(false);
             text += cell() + " ";
             box->state.SetEnabled(true);
             t.Run({Move(600.0f, 600.0f)});
             text += cell();
             return text;
         },
         "0.25,0.0 0.00,0.5 0.75,0.5 0.75,0.0"},
        {"checking a third radio unchecks the second first; clicking it again does nothing",
         [](ValueControlTest& t)
         {
             std::vector<cRadio*> radios;
             for (int i = 1; i <= 3; ++i)
             {
                 // With 200 + 100 * i the radios stand at 300, 400 and 500, so the click at 500
                 // hits r3.
                 auto* radio = t.Make<cRadio>("r" + std::to_string(i), "chk_32", 200.0f + 100.0f * i, 200.0f);
                 t.recorder.Listen(radio, "on_click");
                 radios.push_back(radio);
             }
             radios[1]->state.SetProperty("radio", "true");
             t.harness.Frame();
             t.recorder.Clear();
             t.ClickAt(500.0f, 200.0f);
             // The log keeps the order of events: r2 reports going off before r3 reports going on.
             const std::string first = t.recorder.Text();
             t.recorder.Clear();
             t.ClickAt(500.0f, 200.0f);
             return first + "again: [" + t.recorder.Text() + "] " + radios[1]->state.GetProperty("checked") +
                    radios[2]->state.GetProperty("checked");
         },
         "root/camera/r2:on_click\nroot/camera/r3:on_click\nagain: [] falsetrue"},
        {"dragging the knob to either end gives min and max",
         [](ValueControlTest& t)
         {
             cSlider* slider = t.MakeSlider("s");
             // Start in the middle, with the knob at 374 + 288 / 2 = 518, so that reaching either
             // end takes a real move.
             slider->state.SetProperty("cur", "50");
             t.harness.Frame();
             const float knob = KnobX(slider);
             t.Run({Move(knob, kSliderY), Down(), Move(100.0f, kSliderY)});
             const std::string start = slider->state.GetProperty("cur");
             // y 500 is far off the track, yet while the button is held the drag goes on; only x
             // counts, and 1000 is clamped to max.
             t.Run({Move(1000.0f, 500.0f)});
             const std::string end = slider->state.GetProperty("cur");
             t.Run({Up()});
             return start + " " + end + " knob at " + std::to_string(static_cast<int>(KnobX(slider)));
         },
         "0 100 knob at 662"},
        {"a vertical slider gives max at the low-y end",
         [](ValueControlTest& t)
         {
             cSlider* slider = t.MakeSlider("s", true, true);
             t.Run({Move(kKnobStartX, kSliderY), Down(), Move(600.0f, 20.0f)});
             // low and high name the pointer's y, not the value: y 20 gives 100 and y 740 gives 0.
             const std::string low = slider->state.GetProperty("cur");
             t.Run({Move(600.0f, 740.0f)});
             const std::string high = slider->state.GetProperty("cur");
             t.Run({Up()});
             return low + " " + high;
         },
         "100 0"},
        {"cur beyond max stores max and puts the knob at the end",
         [](ValueControlTest& t)
         {
             cSlider* slider = t.MakeSlider("s");
             // The clamped 100 is what gets stored, with one on_change, and the knob stops at 374
             // + 288 = 662.
             slider->state.SetProperty("cur", "150");
             t.harness.Frame();
             return slider->state.GetProperty("cur") + " " + std::to_string(static_cast<int>(KnobX(slider))) +
                    " " + t.recorder.Text();
         },
         "100 662 root/camera/s:on_change\n"},
        {"lowering max below cur re-clamps and raises on_change",
         [](ValueControlTest& t)
         {
             cSlider* slider = t.MakeSlider("s");
             slider->state.SetProperty("cur", "80");
             t.recorder.Clear();
             // cur is 80 and no longer fits, so this write to max also changes cur to 50, and that
             // change is what raises on_change.
             slider->state.SetProperty("max", "50");
             return slider->state.GetProperty("cur") + " " + t.recorder.Text();
         },
         "50 root/camera/s:on_change\n"},
        {"a handler writing cur raises no second on_change",
         [](ValueControlTest& t)
         {
             cSlider* slider = t.MakeSlider("s");
             Reentry reentry;
             slider->SetEventHandler("on_change", MakeDelegate(&reentry, &Reentry::OnChange));
             // The handler logs 70 and writes 10. The inner write sticks but raises nothing; a
             // nested event would have added 10; to the log.
             slider->state.SetProperty("cur", "70");
             const std::string result = reentry.log + " " + slider->state.GetProperty("cur");
             // reentry is local to this case, while the slider lives until the loop below deletes
             // it, so the handler pointing to reentry has to go first.
             slider->SetEventHandler("on_change", SharedPointer<cDelegate>());
             return result;
         },
         "70; 10"},
        {"the hovered knob makes the slider modal: a button elsewhere gets no input",
         [](ValueControlTest& t)
         {
             cSlider* slider = t.MakeSlider("s");
             auto* button = t.Make<cButton>("b", "btn_48x48", 100.0f, 100.0f);
             t.recorder.Listen(button, "on_click");
             t.harness.Frame();
             // Hovering alone, without a press, makes the slider the active modal object.
             t.Run({Move(kKnobStartX, kSliderY)});
             const bool modal = t.harness.manager->GetActiveModal() == slider;
             // Off the knob with the button up: modal no more.
             t.Run({Move(100.0f, 100.0f)});
             const bool after = t.harness.manager->GetActiveModal() == slider;
             t.ClickAt(100.0f, 100.0f);
             return std::string(modal ? "modal " : "free ") + (after ? "modal " : "free ") +
                    t.recorder.Text();
         },
         "modal free root/camera/b:on_click\nconsumed\n"},
        {"a slider hidden, disabled or under a hidden parent while its knob is hovered blocks no click",
         [](ValueControlTest& t)
         {
             // Each way takes the slider out of play while the mouse is still on the knob, so no
             // move off the knob has ended its modal state beforehand.
             const std::vector<std::pair<std::string, std::function<void(cSlider*, cGameObject*)>>> ways = {
                 {"hidden", [](cSlider* slider, cGameObject*) { slider->state.visible = false; }},
                 {"disabled", [](cSlider* slider, cGameObject*) { slider->state.SetEnabled(false); }},
                 {"parent hidden", [](cSlider*, cGameObject* parent) { parent->state.visible = false; }},
             };
             std::string result;
             for (const auto& [way, apply] : ways)
             {
                 auto* parent = new cGameObject("p", t.harness.manager->camera);
                 cSlider* slider = t.MakeSlider("s");
                 // Gives the slider a parent that the third way can hide while the slider's own
                 // visible flag stays on.
                 slider->childList->SetParent(parent, false);
                 auto* button = t.Make<cButton>("b", "btn_48x48", 100.0f, 100.0f);
                 t.recorder.Clear();
                 t.recorder.Listen(button, "on_click");
                 t.harness.Frame();
                 t.Run({Move(kKnobStartX, kSliderY)});
                 // Goes into the result, so a round in which the slider never became modal fails
                 // instead of passing for nothing.
                 const bool modal = t.harness.manager->GetActiveModal() == slider;
                 apply(slider, parent);
                 // A slider still held as modal would keep this click from the button, and its
                 // on_click would be missing from the text.
                 t.ClickAt(100.0f, 100.0f);
                 result += way + (modal ? " modal: " : " free: ") + t.recorder.Text();
                 delete button;
                 delete parent;
                 t.harness.Frames(2);
             }
             return result;
         },
         "hidden modal: root/camera/b:on_click\nconsumed\n"
         "disabled modal: root/camera/b:on_click\nconsumed\n"
         "parent hidden modal: root/camera/b:on_click\nconsumed\n"},
        {"no travel: a drag changes nothing",
         [](ValueControlTest& t)
         {
             // No track and no model of its own: an empty box to travel in.
             cSlider* slider = t.MakeSlider("s", false);
             slider->state.SetProperty("cur", "40");
             t.recorder.Clear();
             // The drag runs to 900, well past the usual end at 662. With zero travel there is no
             // ratio to turn the distance into a value, so cur stays 40 and nothing is raised.
             t.Run({Move(kKnobStartX, kSliderY), Down(), Move(900.0f, kSliderY), Up()});
             return slider->state.GetProperty("cur") + " [" + t.recorder.Text() + "]";
         },
         "40 []"},
        {"a slider whose window stops working while its knob is hovered leaves the modal list",
         [](ValueControlTest& t)
         {
             auto* window = new cWindow("w", nullptr, true);
             window->Show();
             auto* slider = static_cast<cSlider*>(t.MakeSlider("s"));
             slider->childList->SetParent(window, false);
             t.harness.Frames(2);
             t.Run({Move(kKnobStartX, kSliderY)});
             const bool modal = t.harness.manager->GetActiveModal() == slider;
             window->Hide();
             // Checked straight after Hide with no frame run, so the slider has to leave the modal
             // list as the window stops working and not at a later update.
             return std::string(modal ? "modal " : "free ") +
                    (t.harness.manager->GetActiveModal() == nullptr ? "none" : "still");
         },
         "modal none"},
    };
    for (const ValueCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        EXPECT_EQ(c.run(*this), c.expected);
        // Loop over a copy, because deleting a child changes the camera's own list. Clearing out
        // the objects keeps one case's names and hover states from reaching the next.
        std::vector<cGameObject*> made(harness.manager->camera->GetChildren());
        for (cGameObject* object : made)
        {
            delete object;
        }
        harness.Frames(2);
    }
}

} // namespace
} // namespace gui_test
