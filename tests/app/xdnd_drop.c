// Drops files on the X window under a point the way a Linux file manager does:
// the XDND protocol, offering the paths as text/uri-list. Wine turns such a drop
// on a window that accepts files into WM_DROPFILES inside the window's own
// process, so the program under test gets a drop made by the system, not by us.
//
// Usage: xdnd_drop X Y PATH...   (root coordinates; absolute Unix paths)
// Exits 0 once the target has said the drop is finished.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static Atom aAware, aEnter, aPosition, aStatus, aDrop, aFinished, aLeave, aSelection, aCopy, aUriList;

static void InternAtoms(Display* display) {
    aAware = XInternAtom(display, "XdndAware", False);
    aEnter = XInternAtom(display, "XdndEnter", False);
    aPosition = XInternAtom(display, "XdndPosition", False);
    aStatus = XInternAtom(display, "XdndStatus", False);
    aDrop = XInternAtom(display, "XdndDrop", False);
    aFinished = XInternAtom(display, "XdndFinished", False);
    aLeave = XInternAtom(display, "XdndLeave", False);
    aSelection = XInternAtom(display, "XdndSelection", False);
    aCopy = XInternAtom(display, "XdndActionCopy", False);
    aUriList = XInternAtom(display, "text/uri-list", False);
}

// The XDND version the window speaks, or 0 when it takes no drops.
static long AwareVersion(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long version = 0;
    if (XGetWindowProperty(display, window, aAware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32)
        version = *(long*)data;
    if (data)
        XFree(data);
    return version;
}

// The deepest window under the point that takes drops, as a drag source looks
// for its target while the pointer moves.
static Window TargetAt(Display* display, Window root, int x, int y, long* version) {
    Window from = root, child = None;
    int cx, cy;
    while (XTranslateCoordinates(display, root, from, x, y, &cx, &cy, &child) && child != None) {
        from = child;
        *version = AwareVersion(display, from);
        if (*version)
            return from;
    }
    return None;
}

// The paths as file URIs, one a line with CR LF as the format wants, with every
// byte outside the unreserved set escaped.
static char* UriList(int count, char** paths) {
    size_t size = 1;
    for (int i = 0; i < count; ++i)
        size += strlen("file://") + 3 * strlen(paths[i]) + 2;
    char* list = malloc(size);
    if (!list)
        return NULL;
    char* out = list;
    for (int i = 0; i < count; ++i) {
        out += sprintf(out, "file://");
        for (const unsigned char* p = (const unsigned char*)paths[i]; *p; ++p) {
            if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
                strchr("/-._~", *p))
                *out++ = (char)*p;
            else
                out += sprintf(out, "%%%02X", *p);
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    *out = '\0';
    return list;
}

static void Send(Display* display, Window target, Atom type, long l1, long l2, long l3, long l4,
                 Window source) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Hands the list to whoever asks for the selection; the target asks as soon as
// it sees XdndEnter.
static void Answer(Display* display, const XSelectionRequestEvent* request, const char* list) {
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request->requestor;
    reply.xselection.selection = request->selection;
    reply.xselection.target = request->target;
    reply.xselection.time = request->time;
    reply.xselection.property = None;
    if (request->target == aUriList && request->property != None) {
        XChangeProperty(display, request->requestor, request->property, aUriList, 8, PropModeReplace,
                        (const unsigned char*)list, (int)strlen(list));
        reply.xselection.property = request->property;
    }
    XSendEvent(display, request->requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Waits up to the deadline for the next event; 0 when none came.
static int NextEvent(Display* display, XEvent* event, time_t deadline) {
    while (!XPending(display)) {
        if (time(NULL) > deadline)
            return 0;
        int fd = ConnectionNumber(display);
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval wait = {0, 100000};
        select(fd + 1, &fds, NULL, NULL, &wait);
    }
    XNextEvent(display, event);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: xdnd_drop X Y PATH...\n");
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    char* list = UriList(argc - 3, argv + 3);
    Display* display = XOpenDisplay(NULL);
    if (!list || !display) {
        fprintf(stderr, "xdnd_drop: no display\n");
        return 2;
    }
    InternAtoms(display);
    const Window root = DefaultRootWindow(display);
    long version = 0;
    const Window target = TargetAt(display, root, x, y, &version);
    if (target == None) {
        fprintf(stderr, "xdnd_drop: no window that takes drops at %d,%d\n", x, y);
        return 1;
    }
    if (version > 5)
        version = 5;
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, aSelection, source, CurrentTime);
    if (XGetSelectionOwner(display, aSelection) != source) {
        fprintf(stderr, "xdnd_drop: could not own the selection\n");
        return 1;
    }
    Send(display, target, aEnter, version << 24, (long)aUriList, None, None, source);
    Send(display, target, aPosition, 0, (x << 16) | y, CurrentTime, (long)aCopy, source);

    const time_t deadline = time(NULL) + 30;
    int dropped = 0;
    XEvent event;
    while (NextEvent(display, &event, deadline)) {
        if (event.type == SelectionRequest) {
            Answer(display, &event.xselectionrequest, list);
        } else if (event.type == ClientMessage && event.xclient.message_type == aStatus && !dropped) {
            if (!(event.xclient.data.l[1] & 1)) {
                Send(display, target, aLeave, 0, 0, 0, 0, source);
                fprintf(stderr, "xdnd_drop: the window at %d,%d refused the drop\n", x, y);
                return 1;
            }
            Send(display, target, aDrop, 0, CurrentTime, 0, 0, source);
            dropped = 1;
        } else if (event.type == ClientMessage && event.xclient.message_type == aFinished) {
            XCloseDisplay(display);
            free(list);
            return 0;
        }
    }
    fprintf(stderr, "xdnd_drop: no answer from the window at %d,%d\n", x, y);
    return 1;
}
