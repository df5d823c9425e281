/* Counts the frames a program presents and the processor time it spends,
 * for measuring the game under an X server without touching its code:
 * loaded with LD_PRELOAD, it stands in front of the window system's buffer
 * swap and, once a second, appends "FPS fps CORE % of a core" to the file
 * named by FRAME_COUNTER_OUT (default /tmp/frame_counter.txt).
 *
 *   cc -shared -fPIC -O2 -o frame_counter.so frame_counter.c -ldl
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long frames;
static double last, lastProcessor;

static double Seconds(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

void SDL_GL_SwapWindow(void* window)
{
    static void (*swap)(void*);
    if (swap == NULL)
    {
        *(void**)&swap = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    }
    swap(window);
    ++frames;
    const double now = Seconds(CLOCK_MONOTONIC);
    if (last == 0.0)
    {
        last = now;
        lastProcessor = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        frames = 0;
        return;
    }
    if (now - last >= 1.0)
    {
        const double processor = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        const char* name = getenv("FRAME_COUNTER_OUT");
        FILE* out = fopen(name != NULL ? name : "/tmp/frame_counter.txt", "a");
        if (out != NULL)
        {
            fprintf(out, "%.1f fps %.1f %% of a core\n", (double)frames / (now - last),
                    100.0 * (processor - lastProcessor) / (now - last));
            fclose(out);
        }
        frames = 0;
        last = now;
        lastProcessor = processor;
    }
}
