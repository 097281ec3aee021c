/* LD_PRELOAD library for start-cpu.py: at a program's first image sent to the X server
 * (the window's first picture, drawn into shared memory and put on the window) it appends
 * "CPU_MS WALL_MS MINOR_FAULTS" to the file $FIRST_PUT_OUT and ends the program:
 *   CPU_MS        processor time of the whole process (all threads) since exec;
 *   WALL_MS       time since this library was initialised, just before the program's own
 *                 start-up code;
 *   MINOR_FAULTS  page faults so far.
 * The toolkit's X library is loaded with its plugin, out of reach of RTLD_NEXT, so the
 * functions are looked up in the libraries already loaded. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

typedef struct {
    unsigned int sequence;
} cookie_t;

static struct timespec started;

__attribute__((constructor)) static void init(void)
{
    clock_gettime(CLOCK_MONOTONIC, &started);
}

static double ms(struct timespec t)
{
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void *lookup(const char *name)
{
    static const char *const libraries[] = {"libxcb-shm.so.0", "libxcb.so.1"};
    void *function = dlsym(RTLD_NEXT, name);
    for (unsigned i = 0; !function && i < sizeof libraries / sizeof *libraries; ++i) {
        void *library = dlopen(libraries[i], RTLD_NOLOAD | RTLD_LAZY);
        if (library)
            function = dlsym(library, name);
    }
    return function;
}

static void firstPut(void)
{
    struct timespec cpu, now;
    struct rusage usage;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_MONOTONIC, &now);
    getrusage(RUSAGE_SELF, &usage);
    const char *path = getenv("FIRST_PUT_OUT");
    FILE *out = path ? fopen(path, "a") : stderr;
    if (out) {
        fprintf(out, "%.3f %.3f %ld\n", ms(cpu), ms(now) - ms(started), usage.ru_minflt);
        if (out != stderr)
            fclose(out);
    }
    _exit(0);
}

#define WRAP(name, params, args)                                                                   \
    cookie_t name params                                                                           \
    {                                                                                              \
        static cookie_t(*real) params;                                                             \
        if (!real)                                                                                 \
            real = lookup(#name);                                                                  \
        cookie_t result = real args;                                                               \
        firstPut();                                                                                \
        return result;                                                                             \
    }

WRAP(xcb_shm_put_image,
     (void *c, uint32_t d, uint32_t g, uint16_t tw, uint16_t th, uint16_t sx, uint16_t sy,
      uint16_t sw, uint16_t sh, int16_t dx, int16_t dy, uint8_t depth, uint8_t format, uint8_t send,
      uint32_t segment, uint32_t offset),
     (c, d, g, tw, th, sx, sy, sw, sh, dx, dy, depth, format, send, segment, offset))
WRAP(xcb_put_image,
     (void *c, uint8_t format, uint32_t d, uint32_t g, uint16_t w, uint16_t h, int16_t x, int16_t y,
      uint8_t pad, uint8_t depth, uint32_t length, const uint8_t *data),
     (c, format, d, g, w, h, x, y, pad, depth, length, data))
WRAP(xcb_copy_area,
     (void *c, uint32_t s, uint32_t d, uint32_t g, int16_t sx, int16_t sy, int16_t dx, int16_t dy,
      uint16_t w, uint16_t h),
     (c, s, d, g, sx, sy, dx, dy, w, h))
