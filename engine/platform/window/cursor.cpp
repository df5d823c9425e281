/*
 * Passes SDL cursors through an opaque pointer type by plain casts, so callers need no SDL types.
 * Each public function first checks that SDL's video system is running; otherwise it does nothing,
 * or answers null or false.
 */
#include "engine/platform/window/cursor.h"

#include <SDL.h>

namespace plat
{

namespace
{

SDL_Cursor* ToSdl(Cursor* cursor)
{
    return reinterpret_cast<SDL_Cursor*>(cursor);
}

} // namespace

Cursor* CreateSystemArrowCursor()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return nullptr;
    }
    return reinterpret_cast<Cursor*>(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
}

Cursor* CreateCursor(const uint32_t* argb, int width, int height, int hotX, int hotY)
{
    // Rows are read as tightly packed, so an image 32 pixels wide has a pitch of 128 bytes.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || argb == nullptr || width <= 0 || height <= 0)
    {
        return nullptr;
    }
    // The surface only borrows the pixels; the cursor keeps its own copy.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
    {
        return nullptr;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    // Freed whether or not the cursor was made; a failed creation passes on as null.
    SDL_FreeSurface(surface);
    return reinterpret_cast<Cursor*>(cursor);
}

void DestroyCursor(Cursor* cursor)
{
    if (cursor != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_FreeCursor(ToSdl(cursor));
    }
}

void ShowCursor(Cursor* cursor)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return;
    }
    if (cursor == nullptr)
    {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // Chosen before it is made visible, so the previous cursor doesn't flash up.
    SDL_SetCursor(ToSdl(cursor));
    SDL_ShowCursor(SDL_ENABLE);
}

bool IsCursorShown()
{
    // SDL_QUERY reads the visibility without changing it.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

} // namespace plat
