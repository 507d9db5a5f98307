#include "platform/linux/GtkAccessibleFrame.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include "platform/linux/TextCodec.h"

namespace {

// Every object of the tree finds its frame under this key; the frame clears it when
// it goes, and the objects then answer as if empty.
constexpr const char* FrameKey = "pellvik-accessible-frame";
// GTK reports a widget's focus on the object under this key of its accessible, when
// there is one, instead of on the accessible itself.
constexpr const char* GtkFocusObjectKey = "gail-focus-object";

// Null for an object that was never bound or has been cut loose, so each caller tests the result.
GtkAccessibleFrame* frameOf(gpointer object) {
    return static_cast<GtkAccessibleFrame*>(g_object_get_data(G_OBJECT(object), FrameKey));
}

// These positions are used for index_in_parent, for ref_child and in the children-changed signals.
// All three must agree, and ChildCount must stay one above the last index.
constexpr int QuestionIndex = 0;
constexpr int AnswerIndex = 1;
constexpr int ChildCount = 2;

}  // namespace

// ---- GObject types: the drawing area, its accessible, and the two children ----
extern "C" {
// In each instance and class struct below the parent must be the first member, because GObject
// casts the same pointer between the derived and the parent type.
struct PellvikFrameArea {
    GtkDrawingArea parent;
};
struct PellvikFrameAreaClass {
    GtkDrawingAreaClass parentClass;
};
struct PellvikFrameAccessible {
    GtkWidgetAccessible parent;
};
struct PellvikFrameAccessibleClass {
    GtkWidgetAccessibleClass parentClass;
};
struct PellvikQuestionEntry {
    AtkObject parent;
};
struct PellvikQuestionEntryClass {
    AtkObjectClass parentClass;
};
struct PellvikAnswerWord {
    AtkObject parent;
};
struct PellvikAnswerWordClass {
    AtkObjectClass parentClass;
};
}

namespace {

void questionTextInit(AtkTextIface* iface);
// Implementing the interface with no functions marks the entry as editable text. ATK's wrappers
// skip functions left null, so edit requests through this interface change nothing.
void questionEditableInit(AtkEditableTextIface*) {}

// Each macro defines the type's get_type function and its parent_class pointer, and declares the
// class_init and init functions that have to be defined further down, even when they are empty.
G_DEFINE_TYPE(PellvikFrameAccessible, pellvik_frame_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)
G_DEFINE_TYPE(PellvikFrameArea, pellvik_frame_area, GTK_TYPE_DRAWING_AREA)
G_DEFINE_TYPE_WITH_CODE(PellvikQuestionEntry, pellvik_question_entry, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, questionTextInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, questionEditableInit))
G_DEFINE_TYPE(PellvikAnswerWord, pellvik_answer_word, ATK_TYPE_OBJECT)

// The drawing area: only its accessible type differs from GTK's.
void pellvik_frame_area_class_init(PellvikFrameAreaClass* klass) {
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), pellvik_frame_accessible_get_type());
}
void pellvik_frame_area_init(PellvikFrameArea*) {}

// The drawing area's accessible: named and described by the screen.
void frameInitialize(AtkObject* object, gpointer widget) {
    ATK_OBJECT_CLASS(pellvik_frame_accessible_parent_class)->initialize(object, widget);
    // GTK leaves a drawing area's role unknown, which screen readers skip. Until the
    // view has its first text it is a redundant object, on which GTK reports no focus: the
    // first text brings the focus event, and the reader presents the view once, with it.
    GtkAccessibleFrame* frame = frameOf(widget);
    atk_object_set_role(object, frame && frame->descriptionText().empty() ? ATK_ROLE_REDUNDANT_OBJECT
                                                                          : ATK_ROLE_DRAWING_AREA);
    if (frame) {
        frame->accessibleMade(object);
    }
}
const gchar* frameName(AtkObject* object) {
    GtkAccessibleFrame* frame = frameOf(object);
    return frame ? frame->nameText().c_str()
                 : ATK_OBJECT_CLASS(pellvik_frame_accessible_parent_class)->get_name(object);
}
const gchar* frameDescription(AtkObject* object) {
    GtkAccessibleFrame* frame = frameOf(object);
    return frame ? frame->descriptionText().c_str()
                 : ATK_OBJECT_CLASS(pellvik_frame_accessible_parent_class)->get_description(object);
}
gint frameChildCount(AtkObject* object) {
    GtkAccessibleFrame* frame = frameOf(object);
    if (!frame) {
        return 0;
    }
    frame->childrenAsked();
    return frame->hasEntry() ? ChildCount : 0;
}
AtkObject* frameChild(AtkObject* object, gint index) {
    GtkAccessibleFrame* frame = frameOf(object);
    if (!frame || !frame->hasEntry()) {
        return nullptr;
    }
    frame->childrenAsked();
    AtkObject* child = index == QuestionIndex ? frame->questionObject()
                       : index == AnswerIndex ? frame->answerObject()
                                              : nullptr;
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}
// The reader's focus is the entry while there is one, and the game view otherwise; the
// view has none until it has its text, so a reader presents it once, with the text.
AtkStateSet* frameStates(AtkObject* object) {
    AtkStateSet* states = ATK_OBJECT_CLASS(pellvik_frame_accessible_parent_class)->ref_state_set(object);
    GtkAccessibleFrame* frame = frameOf(object);
    if (frame && (frame->hasEntry() || frame->descriptionText().empty())) {
        atk_state_set_remove_state(states, ATK_STATE_FOCUSED);
    }
    return states;
}
// GTK reports a focus that arrives twice: through this handler and, once idle, on the
// widget's focus object (which the frame points at the entry). Only the second is kept;
// a focus that leaves is reported here alone.
void frameFocusEvent(AtkObject* object, gboolean in) {
    if (GtkAccessibleFrame* frame = frameOf(object)) {
        frame->focusChanged(in);
    } else if (!in) {
        atk_object_notify_state_change(object, ATK_STATE_FOCUSED, FALSE);
    }
}
// Whatever reported it, the reader now knows where the focus is.
void onStateChange(AtkObject* object, const gchar* state, gboolean value, gpointer) {
    if (GtkAccessibleFrame* frame = frameOf(object)) {
        if (g_strcmp0(state, "focused") == 0 && value) {
            frame->focusTold();
        }
    }
}
// GTK's own report of the drawing area's focus goes the same way as the focus event.
void frameWidgetChanged(GObject* widget, GParamSpec* property) {
    GtkAccessibleFrame* frame = frameOf(widget);
    if (frame && g_strcmp0(property->name, "has-focus") == 0) {
        frame->focusChanged(gtk_widget_has_focus(GTK_WIDGET(widget)));
        return;
    }
    GTK_WIDGET_ACCESSIBLE_CLASS(pellvik_frame_accessible_parent_class)->notify_gtk(widget, property);
}
void pellvik_frame_accessible_class_init(PellvikFrameAccessibleClass* klass) {
    GTK_WIDGET_ACCESSIBLE_CLASS(klass)->notify_gtk = frameWidgetChanged;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->initialize = frameInitialize;
    atk->get_name = frameName;
    atk->get_description = frameDescription;
    atk->get_n_children = frameChildCount;
    atk->ref_child = frameChild;
    atk->ref_state_set = frameStates;
    atk->focus_event = frameFocusEvent;
}
void pellvik_frame_accessible_init(PellvikFrameAccessible*) {}

// The set from ref_state_set belongs to the caller, so the states can be added to it directly.
// Without a question entry on the screen the child keeps only the inherited states and is not
// reported as showing.
AtkStateSet* statesOf(AtkObject* object, AtkObjectClass* parentClass) {
    AtkStateSet* states = parentClass->ref_state_set(object);
    GtkAccessibleFrame* frame = frameOf(object);
    if (frame && frame->hasEntry()) {
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    }
    return states;
}

// The question entry: single-line editable text, typed through the game's keys.
const gchar* questionName(AtkObject* object) {
    GtkAccessibleFrame* frame = frameOf(object);
    return frame ? frame->descriptionText().c_str() : "";
}
gint questionIndex(AtkObject*) { return QuestionIndex; }
AtkStateSet* questionStates(AtkObject* object) {
    AtkStateSet* states = statesOf(object, ATK_OBJECT_CLASS(pellvik_question_entry_parent_class));
    atk_state_set_add_state(states, ATK_STATE_EDITABLE);
    atk_state_set_add_state(states, ATK_STATE_SINGLE_LINE);
    atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    GtkAccessibleFrame* frame = frameOf(object);
    // The entry has no widget of its own, so it counts as focused when the drawing area that
    // receives the keys has the focus.
    if (frame && frame->hasEntry() && frame->drawingArea() && gtk_widget_has_focus(frame->drawingArea())) {
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    }
    return states;
}
void pellvik_question_entry_class_init(PellvikQuestionEntryClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = questionName;
    atk->get_index_in_parent = questionIndex;
    atk->ref_state_set = questionStates;
}
void pellvik_question_entry_init(PellvikQuestionEntry*) {}

// Returns a reference, so the fallback must be static to outlive the call. The reference to the
// frame's text is good until setQuestion replaces it.
const std::string& questionOf(AtkText* text) {
    static const std::string empty;
    GtkAccessibleFrame* frame = frameOf(text);
    return frame ? frame->questionText() : empty;
}
gint questionLength(AtkText* text) { return static_cast<gint>(g_utf8_strlen(questionOf(text).c_str(), -1)); }
// Offsets count characters, not bytes, and a negative end means the end of the text. For "Où?" (3
// characters, 4 bytes) start 1 and end -1 become 1 and 3 and give "ù?". The result is newly
// allocated and the caller frees it, which is why an empty range returns a copy of "" and not a
// literal.
gchar* questionPart(AtkText* text, gint start, gint end) {
    const std::string& whole = questionOf(text);
    const gint length = questionLength(text);
    if (end < 0 || end > length) {
        end = length;
    }
    if (start < 0) {
        start = 0;
    }
    if (start >= end) {
        return g_strdup("");
    }
    return g_utf8_substring(whole.c_str(), start, end);
}
gunichar questionCharacter(AtkText* text, gint offset) {
    // An offset equal to the length is out of range too. This check must come first, because
    // walking past the end of the string would read beyond its terminator.
    if (offset < 0 || offset >= questionLength(text)) {
        return 0;
    }
    return g_utf8_get_char(g_utf8_offset_to_pointer(questionOf(text).c_str(), offset));
}
// The caret stays at the end: the game only appends and removes the last character.
gint questionCaret(AtkText* text) { return questionLength(text); }
void questionTextInit(AtkTextIface* iface) {
    iface->get_text = questionPart;
    iface->get_character_count = questionLength;
    iface->get_character_at_offset = questionCharacter;
    iface->get_caret_offset = questionCaret;
}

// The answer word: a polite live region that holds the word while it is shown.
const gchar* answerName(AtkObject* object) {
    GtkAccessibleFrame* frame = frameOf(object);
    return frame ? frame->answerText().c_str() : "";
}
gint answerIndex(AtkObject*) { return AnswerIndex; }
// Shown only while it holds a word: a notification becoming shown is what screen
// readers speak.
AtkStateSet* answerStates(AtkObject* object) {
    AtkStateSet* states = ATK_OBJECT_CLASS(pellvik_answer_word_parent_class)->ref_state_set(object);
    GtkAccessibleFrame* frame = frameOf(object);
    // The states are not taken from statesOf, which would show the notification all the time the
    // question screen is up. Here the word must be non-empty as well, which matches the SHOWING
    // changes sent by announceAnswer and clearAnswer.
    if (frame && frame->hasEntry() && !frame->answerText().empty()) {
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
    }
    return states;
}
// ATK's consumers free the whole set with GLib, both the struct and its two strings, so each part
// has to be allocated with GLib and the strings must be copies.
AtkAttributeSet* addAttribute(AtkAttributeSet* set, const char* name, const char* value) {
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup(name);
    attribute->value = g_strdup(value);
    return g_slist_append(set, attribute);
}
AtkAttributeSet* answerAttributes(AtkObject*) {
    AtkAttributeSet* set = nullptr;
    set = addAttribute(set, "live", "polite");
    set = addAttribute(set, "container-live", "polite");
    set = addAttribute(set, "atomic", "true");
    return set;
}
void pellvik_answer_word_class_init(PellvikAnswerWordClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = answerName;
    atk->get_index_in_parent = answerIndex;
    atk->ref_state_set = answerStates;
    atk->get_attributes = answerAttributes;
}
void pellvik_answer_word_init(PellvikAnswerWord*) {}

// Runs as a weak-reference callback while the accessible is being disposed of, so the object is
// ignored and only the frame is told.
void onAccessibleFinalized(gpointer frame, GObject*) {
    static_cast<GtkAccessibleFrame*>(frame)->accessibleGone();
}

// Characters of the common start of two UTF-8 texts, and its length in bytes.
void commonStart(const std::string& a, const std::string& b, gint& characters, size_t& bytes) {
    characters = 0;
    bytes = 0;
    const char* pa = a.c_str();
    const char* pb = b.c_str();
    while (*pa && *pb && g_utf8_get_char(pa) == g_utf8_get_char(pb)) {
        pa = g_utf8_next_char(pa);
        pb = g_utf8_next_char(pb);
        ++characters;
    }
    bytes = static_cast<size_t>(pa - a.c_str());
}

}  // namespace

// Neither the widget nor GTK's accessible is destroyed here. Both are detached, so that callbacks
// arriving later find no frame instead of a dead one.
GtkAccessibleFrame::~GtkAccessibleFrame() {
    releaseArea();
    releaseAccessibles();
}

void GtkAccessibleFrame::releaseArea() {
    if (area) {
        // This removes the destroy handler connected in newDrawingArea, whose data pointer is this
        // frame and would dangle if the widget outlived it.
        g_signal_handlers_disconnect_by_data(area, this);
        g_object_set_data(G_OBJECT(area), FrameKey, nullptr);
        area = nullptr;
    }
}

void GtkAccessibleFrame::releaseAccessibles() {
    if (frameAccessible) {
        // The function and data must be the same pair that accessibleMade registered. Left in
        // place, the weak reference would call accessibleGone on a frame that may no longer exist.
        g_object_weak_unref(G_OBJECT(frameAccessible), onAccessibleFinalized, this);
        g_object_set_data(G_OBJECT(frameAccessible), FrameKey, nullptr);
        frameAccessible = nullptr;
    }
    dropAccessibles();
}

GtkWidget* GtkAccessibleFrame::newDrawingArea() {
    releaseArea();
    // The new widget has a floating reference for the container it is put in. The frame takes
    // none, so the destroy handler below has to clear area before the pointer goes stale.
    area = GTK_WIDGET(g_object_new(pellvik_frame_area_get_type(), nullptr));
    g_object_set_data(G_OBJECT(area), FrameKey, this);
    g_signal_connect(area, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer self) {
                         g_object_set_data(G_OBJECT(widget), FrameKey, nullptr);
                         static_cast<GtkAccessibleFrame*>(self)->area = nullptr;
                     }),
                     this);
    return area;
}

AtkObject* GtkAccessibleFrame::newChild(unsigned long type, int role) {
    static_assert(sizeof(GType) == sizeof(unsigned long));
    auto* child = ATK_OBJECT(g_object_new(GType(type), nullptr));
    atk_object_set_role(child, static_cast<AtkRole>(role));
    atk_object_set_parent(child, frameAccessible);
    g_object_set_data(G_OBJECT(child), FrameKey, this);
    g_signal_connect(child, "state-change", G_CALLBACK(onStateChange), nullptr);
    return child;
}

void GtkAccessibleFrame::accessibleMade(AtkObject* object) {
    releaseAccessibles();
    frameAccessible = object;
    readerFocus = false;
    g_object_set_data(G_OBJECT(object), FrameKey, this);
    g_signal_connect(object, "state-change", G_CALLBACK(onStateChange), nullptr);
    g_object_weak_ref(G_OBJECT(object), onAccessibleFinalized, this);
}

void GtkAccessibleFrame::childrenAsked() {
    // Both children are made together and dropped together, so a non-null questionAccessible
    // implies a non-null answerAccessible; other methods test just one of them. Without a frame
    // accessible there is no parent for them and nothing is made.
    if (frameAccessible && !questionAccessible) {
        questionAccessible = newChild(pellvik_question_entry_get_type(), ATK_ROLE_ENTRY);
        answerAccessible = newChild(pellvik_answer_word_get_type(), ATK_ROLE_NOTIFICATION);
    }
}

void GtkAccessibleFrame::accessibleGone() {
    frameAccessible = nullptr;
    readerFocus = false;
    dropAccessibles();
}

void GtkAccessibleFrame::dropAccessibles() {
    for (AtkObject** child : {&questionAccessible, &answerAccessible}) {
        if (*child) {
            // The key is cleared before the reference is given up, because a reader may still hold
            // the child; it then answers as empty instead of reaching for this frame.
            g_object_set_data(G_OBJECT(*child), FrameKey, nullptr);
            g_object_unref(*child);
            *child = nullptr;
        }
    }
}

void GtkAccessibleFrame::describeScreen(const char* newName, const char* newDescription, Entry newEntry) {
    std::string nameUtf8 = textcodec::toUtf8(newName);
    std::string descriptionUtf8 = textcodec::toUtf8(newDescription);
    const bool nameChanged = nameUtf8 != name;
    const bool descriptionChanged = descriptionUtf8 != description;
    const bool firstText = description.empty() && !descriptionUtf8.empty();
    const bool entryNow = newEntry == Entry::Present;
    const bool entryChanged = entryNow != entry;
    name.swap(nameUtf8);
    description.swap(descriptionUtf8);
    entry = entryNow;
    if (!frameAccessible) {
        return;
    }
    const bool focused = area && gtk_widget_has_focus(area);
    // When the reader's focus moves (the first text, or the entry coming or going), the
    // focus event presents the text; a change event as well would have it said twice.
    const bool focusMoves = focused && (entryChanged || (firstText && !readerFocus));
    if (firstText) {
        atk_object_set_role(frameAccessible, ATK_ROLE_DRAWING_AREA);
    }
    // The entry must exist for GTK to put its focus there.
    if (entry) {
        childrenAsked();
    }
    if (nameChanged && !focusMoves) {
        g_object_notify(G_OBJECT(frameAccessible), "accessible-name");
    }
    if (descriptionChanged && !focusMoves) {
        // On the question screen the text is the entry's label, and the entry has the focus.
        if (!entry) {
            g_object_notify(G_OBJECT(frameAccessible), "accessible-description");
        } else if (questionAccessible && !entryChanged) {
            g_object_notify(G_OBJECT(questionAccessible), "accessible-name");
        }
    }
    // Children nobody has asked for leave nobody with a stale view of them.
    if (!questionAccessible) {
        return;
    }
    // Where GTK itself reports the drawing area's focus (a menu or a dialog closed).
    g_object_set_data(G_OBJECT(frameAccessible), GtkFocusObjectKey, entry ? questionAccessible : nullptr);
    if (entryChanged && entry) {
        g_signal_emit_by_name(frameAccessible, "children-changed::add", QuestionIndex, questionAccessible);
        g_signal_emit_by_name(frameAccessible, "children-changed::add", AnswerIndex, answerAccessible);
    } else if (entryChanged) {
        g_signal_emit_by_name(frameAccessible, "children-changed::remove", AnswerIndex, answerAccessible);
        g_signal_emit_by_name(frameAccessible, "children-changed::remove", QuestionIndex, questionAccessible);
    }
    if (focusMoves) {
        readerFocus = true;
        atk_object_notify_state_change(focusObject(), ATK_STATE_FOCUSED, TRUE);
    }
}

AtkObject* GtkAccessibleFrame::focusObject() {
    if (entry) {
        childrenAsked();
        if (questionAccessible) {
            return questionAccessible;
        }
    }
    return frameAccessible;
}

void GtkAccessibleFrame::focusChanged(bool in) {
    if (!frameAccessible || in || !readerFocus) {
        return;
    }
    readerFocus = false;
    atk_object_notify_state_change(focusObject(), ATK_STATE_FOCUSED, FALSE);
}

void GtkAccessibleFrame::focusTold() { readerFocus = true; }

// Reports an edit as the difference after the common start. Going from "wat" to "wate" sends one
// insert of "e" at 3; going back sends one remove of "e" at 3. When nobody has asked for the
// children the text is only stored.
void GtkAccessibleFrame::setQuestion(const char* text) {
    std::string old = std::move(question);
    question = textcodec::toUtf8(text);
    if (!questionAccessible) {
        return;
    }
    gint start = 0;
    size_t startBytes = 0;
    commonStart(old, question, start, startBytes);
    const std::string removed = old.substr(startBytes);
    const std::string inserted = question.substr(startBytes);
    // Removal is signalled before insertion, and both use the same offset. From "cat" to "car",
    // "t" is removed at 2 and then "r" is inserted at 2.
    if (!removed.empty()) {
        g_signal_emit_by_name(questionAccessible, "text-remove", start,
                              static_cast<gint>(g_utf8_strlen(removed.c_str(), -1)), removed.c_str());
    }
    if (!inserted.empty()) {
        g_signal_emit_by_name(questionAccessible, "text-insert", start,
                              static_cast<gint>(g_utf8_strlen(inserted.c_str(), -1)), inserted.c_str());
    }
    // Sent even when the text did not change; the position is the character count, the same value
    // questionCaret returns.
    g_signal_emit_by_name(questionAccessible, "text-caret-moved",
                          static_cast<gint>(g_utf8_strlen(question.c_str(), -1)));
}

void GtkAccessibleFrame::announceAnswer(const char* word) {
    answer = textcodec::toUtf8(word);
    if (!frameAccessible) {
        return;
    }
    // The notification must exist to be shown, asked for or not. Its showing is what
    // Orca speaks (Debian 12's Orca has no handler for ATK's newer announcement signal,
    // and emitting both would make newer readers say the word twice).
    childrenAsked();
    // The name is signalled before SHOWING, so a reader that reacts to the notification appearing
    // already has the new word.
    g_object_notify(G_OBJECT(answerAccessible), "accessible-name");
    atk_object_notify_state_change(answerAccessible, ATK_STATE_SHOWING, TRUE);
}

void GtkAccessibleFrame::clearAnswer() {
    answer.clear();
    if (answerAccessible) {
        // The word is already empty, so answerStates agrees with this signal. Hiding comes before
        // the name change, so the name turns empty on a notification that is no longer shown.
        atk_object_notify_state_change(answerAccessible, ATK_STATE_SHOWING, FALSE);
        g_object_notify(G_OBJECT(answerAccessible), "accessible-name");
    }
}
