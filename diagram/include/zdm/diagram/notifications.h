// Notifications that pass between the canvas, the diagram objects, the main window and the
// reverse engineering dialog. They are delivered as direct, synchronous calls into one
// NotificationHandler (the main window); only the answer to WM_OBJ_CLICK is used.
#pragma once

namespace zdm {

// Kinds of diagram objects. Each kind has identifiers of its own (the model's entity,
// relationship and stamp identifiers), so an object is named by its kind and identifier.
// None: the canvas background.
enum class ObjectKind { None = 0, Entity = 1, Stamp = 2, Line = 9 };

enum Message : int {
    WM_CANVAS_LCLICK = 0x4001,  // background left press; x, y in canvas coordinates; id 0
    WM_CANVAS_RCLICK = 0x4002,  // background right press; x, y in canvas coordinates; id 0
    WM_OBJ_CLICK = 0x4021,      // left press on an object; x, y inside it; non-zero = consumed
    WM_OBJ_RCLICK = 0x4022,     // right press on an object; x, y inside it
    WM_OBJ_DBLCLK = 0x4023,     // left double click on an object; x, y inside it
    WM_OBJ_MOVED = 0x4024,      // drag ended or junction placed; x, y the new canvas position
    WM_GROUP_MOVE = 0x4025,     // x 1: the places of a group of boxes follow, x 0: they did
    WM_CANVAS_REDRAW = 0x4050,  // to the canvas: x is the mode (0 lines, 1 all, 2 erase lines)
    WM_REENG_STATE = 0x4051,    // reverse engineering run starts or ends
    WM_REENG_PROGRESS = 0x4052, // tables done so far, or 0xFFFF when the run has finished
};

// The receiver of every notification of the canvas and its objects (the main window).
class NotificationHandler {
public:
    virtual ~NotificationHandler() = default;
    // kind, id: the kind of the object and the model identifier of what it shows (None and 0
    // for the canvas background). x, y: the position the message names (see Message). The
    // result of WM_OBJ_CLICK is the click's consumed flag: non-zero means the main window used
    // the click and no drag starts.
    virtual int notify(Message message, ObjectKind kind, int id, int x, int y) = 0;
};

} // namespace zdm
