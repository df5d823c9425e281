// Cursor manager tests: the renderer of the geometry tests, cursor models
// loaded as "model" resources, the application and the input manager
// without a window (the mouse position is set directly).
#pragma once

#include <string>

#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/input/input_manager.h"
#include "engine/sources/win32/application/win32_application.h"
#include "tests/directx/geometry/geometry_fixture.h"

namespace cursor_test
{

class CursorTest : public geometry_test::GeometryTest
{
protected:
    void SetUp() override
    {
        geometry_test::GeometryTest::SetUp();
        app = cWin32Application::Instance();
        input = cInputManager::Instance();
    }

    void TearDown() override
    {
        if (cCursorManager::IsAlive())
        {
            delete cCursorManager::Instance();
        }
        app->arrowCursor = nullptr;
        delete input;
        delete app;
        geometry_test::GeometryTest::TearDown();
    }

    // The model as a "model" resource; answers its name.
    std::string LoadNamed(const ModelFileData& data)
    {
        const std::string name = "geometry_test_model_" + std::to_string(models.size());
        Load(data);
        return name;
    }

    // A fresh manager.
    cCursorManager* NewCursor()
    {
        if (cCursorManager::IsAlive())
        {
            delete cCursorManager::Instance();
        }
        return cCursorManager::Instance();
    }

    void MoveMouse(float x, float y) { input->mousePosition = Vector3(x, y, 0.0f); }

    cWin32Application* app = nullptr;
    cInputManager* input = nullptr;
};

} // namespace cursor_test
