/* SPDX-License-Identifier: MIT */
/* A clipboard manager as desktops run one, for bench/exit-time.sh: it owns
 * CLIPBOARD_MANAGER and, asked by a program that ends to SAVE_TARGETS, fetches
 * every target of the clipboard (incremental transfers too) before it
 * answers, while the program waits. Prints a line a handover: the targets,
 * their bytes and the time they took. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Fetches the clipboard's contents over one X connection each time SAVE_TARGETS is requested, then
   answers and prints the timing. The main loop waits for selection requests and, for each one, has
   fetch() read the target list and then each target in turn. Every transfer lands in the same
   property of the same window, so only one can run at a time and each value must be read and
   deleted before the next is asked for. */
static Display* display;
static Window window;
static Atom property, incr;

/* The monotonic clock keeps a change of the system time from distorting a measured interval. */
static double seconds(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* The clipboard's value for `target`: its bytes counted into *size, its
 * data (NULL for an incremental one) for the caller to XFree. */
static int fetch(Atom selection, Atom target, unsigned char** data, unsigned long* size)
{
    XEvent event;
    Atom type;
    int format;
    unsigned long after;
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    do
        XNextEvent(display, &event);
    while (event.type != SelectionNotify);
    /* The owner names no property when it refuses the target; *data and *size are then left unset,
       so callers may use them only after a return of 1. */
    if (event.xselection.property == None)
        return 0;
    /* The length covers the whole property in one read, which matters because the server deletes
       it only when nothing remains. For an INCR value, that deletion tells the owner to send the
       first piece. */
    XGetWindowProperty(display, window, property, 0, 0x7fffffff, True, AnyPropertyType, &type, &format, size, &after,
                       data);
    if (type != incr)
        return 1;
    XFree(*data);
    *data = NULL;
    *size = 0;
    for (;;) {
        unsigned char* piece;
        unsigned long n;
        XNextEvent(display, &event);
        /* Deleting the property raises a PropertyNotify too, so only a new value of this property
           means that a piece has arrived. */
        if (event.type != PropertyNotify || event.xproperty.state != PropertyNewValue ||
            event.xproperty.atom != property)
            continue;
        XGetWindowProperty(display, window, property, 0, 0x7fffffff, True, AnyPropertyType, &type, &format, &n, &after,
                           &piece);
        XFree(piece);
        /* A piece of length zero ends an incremental transfer. */
        if (n == 0)
            return 1;
        *size += n;
    }
}

int main(void)
{
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "clipboard_manager: no display\n");
        return 1;
    }
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    /* Without this mask no PropertyNotify would arrive, and an incremental fetch would wait
       forever. */
    XSelectInput(display, window, PropertyChangeMask);
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    const Atom save = XInternAtom(display, "SAVE_TARGETS", False);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    property = XInternAtom(display, "STRVIEW_BENCH_DATA", False);
    incr = XInternAtom(display, "INCR", False);
    XSetSelectionOwner(display, manager, window, CurrentTime);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent request = event.xselectionrequest;
        const double start = seconds();
        int count = 0;
        unsigned long bytes = 0;
        unsigned char* list;
        unsigned long n;
        /* The list check skips a target list that came incrementally, since fetch() keeps no data
           for those. */
        if (request.target == save && fetch(clipboard, targets, &list, &n) && list) {
            /* Xlib returns 32-bit items as longs, the size of an Atom: with 8-byte longs, three
               targets take 24 bytes. An empty list still allocates one element. */
            Atom* atoms = malloc(sizeof(Atom) * (n ? n : 1));
            memcpy(atoms, list, sizeof(Atom) * n);
            XFree(list);
            for (unsigned long i = 0; i < n; ++i) {
                char* name = XGetAtomName(display, atoms[i]);
                if (strcmp(name, "TARGETS") && strcmp(name, "MULTIPLE") && strcmp(name, "TIMESTAMP") &&
                    strcmp(name, "SAVE_TARGETS")) {
                    unsigned char* value;
                    unsigned long size;
                    if (fetch(clipboard, atoms[i], &value, &size)) {
                        bytes += size;
                        if (value)
                            XFree(value);
                    }
                    /* A target the owner refused is counted too, though it adds nothing to the
                       total. */
                    ++count;
                }
                XFree(name);
            }
            free(atoms);
        }
        XEvent reply;
        memset(&reply, 0, sizeof reply);
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        /* A property of None tells the requestor that any other target is refused. */
        reply.xselection.property = request.target == save ? request.property : None;
        reply.xselection.time = request.time;
        XSendEvent(display, request.requestor, False, 0, &reply);
        XFlush(display);
        printf("handed over: %d targets, %lu bytes, %.3f s\n", count, bytes, seconds() - start);
        fflush(stdout);
    }
}
