#pragma once

// What the front end's windows do the same way when they are made: build
// their scene into themselves and hand themselves to the object manager.

class cGameObject;

// Builds the scene resource of that name into the window; false (logged)
// when there is none, and the window stays without children.
bool BuildWindowScene(cGameObject* window, const char* sceneName);

// Any thread: queues the window for attachment under the object manager's
// camera at the main thread's next update (logged without a manager).
void QueueUnderCamera(cGameObject* window);
