/* SPDX-License-Identifier: MIT */
/* Time from starting a program to the first time its picture is on the
 * screen: starts the command given, then looks at the whole screen every
 * millisecond or so for a run of pixels of one colour (0xRRGGBB), and prints
 * the milliseconds it took. The program is then stopped.
 *
 * Usage: first_picture_probe COLOUR COMMAND [ARGUMENT...]  (on an X display) */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* Whether a row of the screen holds 64 pixels of the colour side by side:
 * the picture, not a stray pixel of a frame or an icon. */
static int shows(XImage* image, unsigned long colour)
{
    for (int y = 0; y < image->height; ++y) {
        int run = 0;
        for (int x = 0; x < image->width; ++x) {
            run = (XGetPixel(image, x, y) & 0xffffff) == colour ? run + 1 : 0;
            if (run >= 64)
                return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s COLOUR COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const unsigned long colour = strtoul(argv[1], NULL, 16);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int found = 0;
    double at = 0;
    while (now_ms() - start < 10000) {
        XImage* image =
            XGetImage(display, root, 0, 0, (unsigned)screen.width, (unsigned)screen.height, AllPlanes, ZPixmap);
        if (image) {
            found = shows(image, colour);
            XDestroyImage(image);
        }
        if (found) {
            at = now_ms() - start;
            break;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child)
            break;
        usleep(1000);
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    if (!found) {
        fprintf(stderr, "the picture never showed\n");
        return 1;
    }
    printf("%.0f\n", at);
    return 0;
}
