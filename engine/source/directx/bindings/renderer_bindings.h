#pragma once

// Installs what the renderer's parts need from the texture and effect
// resources: the geometry's textures and effects by resource name, the
// post-effect chain's effects, the fonts' textures, and the reload of the
// referenced textures when the texture quality changes. Idempotent.
void InstallRendererBindings();
