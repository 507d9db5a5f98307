/*
 * Defines the C functions through which the program reaches the page script, each with a
 * JavaScript body working on the program's memory. Texts arrive as addresses and are decoded
 * first, while buffers are passed as ranges of the heap. Results come back as numbers or are
 * written into the caller's buffer. The calls that wait wrap the page's answer in
 * Asyncify.handleAsync, which suspends the C++ stack until it is there. A response body is
 * collected separately, after the fetch that produced it.
 */
#include "platform/web/WebBridge.h"

#include <emscripten.h>

// Each function hands over to the page script; see pellvik-page.js for what they do.
// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(double, pellvikPageNow, (), { return performance.now(); });

EM_JS(void, pellvikPageCreate, (const char* title, int frameWidth, int frameHeight, int barWidth), {
    PellvikPage.create(UTF8ToString(title), frameWidth, frameHeight, barWidth);
});

// The menu crosses as JSON text and must be well formed, since JSON.parse throws otherwise.
EM_JS(void, pellvikPageMenu, (const char* menuJson), {
    PellvikPage.buildMenu(JSON.parse(UTF8ToString(menuJson)));
});

EM_JS(void, pellvikPageMenuText, (int top, int sub, const char* text), {
    PellvikPage.setMenuText(top, sub, UTF8ToString(text));
});

EM_JS(void, pellvikPageMenuChecked, (int top, int sub, int checked), {
    PellvikPage.setMenuChecked(top, sub, checked != 0);
});

// The pointer is a byte address but HEAP16 is indexed in 16-bit units, hence the shift: address
// 4096 with 100 samples becomes indices 2048 to 2148, end excluded. The result is a view of the
// heap, not a copy.
EM_JS(void, pellvikPageSoundKeep, (int id, const int16_t* samples, int count, int sampleRate), {
    PellvikSound.keep(id, HEAP16.subarray(samples >> 1, (samples >> 1) + count), sampleRate);
});

EM_JS(void, pellvikPageSoundPlay, (int id), { PellvikSound.play(id); });

EM_JS(void, pellvikPageSoundStop, (int id), { PellvikSound.stop(id); });

EM_JS(void, pellvikPageSoundStopAll, (), { PellvikSound.stopAll(); });

EM_JS(void, pellvikPageButton,
      (int handle, const char* caption, int x, int y, int width, int height, int multiLine), {
    PellvikPage.createButton(handle, UTF8ToString(caption), x, y, width, height, multiLine != 0);
});

EM_JS(void, pellvikPageButtonCaption, (int handle, const char* caption), {
    PellvikPage.setButtonCaption(handle, UTF8ToString(caption));
});

EM_JS(void, pellvikPageButtonMove, (int handle, int x, int y, int width, int height), {
    PellvikPage.moveButton(handle, x, y, width, height);
});

// The view spans the whole frame at four bytes a pixel, even when the changed rectangle is small:
// 640 x 480 gives 1,228,800 bytes.
EM_JS(void, pellvikPagePutFrame,
      (const uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
    PellvikPage.putFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w, h);
});

EM_JS(int, pellvikPageForeground, (), { return PellvikPage.isForeground() ? 1 : 0; });

EM_JS(int, pellvikPageOpenUrl, (const char* url), {
    return PellvikPage.openUrl(UTF8ToString(url)) ? 1 : 0;
});

// lengthBytesUTF8 leaves out the terminator, so a value of 10 bytes needs a capacity of 11. The
// check comes first because stringToUTF8 would cut a long value silently. An empty stored value
// returns 0, which keeps it distinct from -1.
EM_JS(int, pellvikPageStorageGet, (const char* name, char* out, int capacity), {
    const value = PellvikPage.storageGet(UTF8ToString(name));
    if (value === null || lengthBytesUTF8(value) + 1 > capacity) return -1;
    return stringToUTF8(value, out, capacity);
});

EM_JS(int, pellvikPageStorageSet, (const char* name, const char* value), {
    return PellvikPage.storageSet(UTF8ToString(name), UTF8ToString(value)) ? 1 : 0;
});

// The page gets a writable view, so what it stores there lands directly in the caller's buffer.
EM_JS(int, pellvikPageRandom, (uint8_t* out, int count), {
    return PellvikPage.random(HEAPU8.subarray(out, out + count)) ? 1 : 0;
});

EM_JS(void, pellvikPageDialogOpen, (const char* templateJson), {
    PellvikPage.openDialog(JSON.parse(UTF8ToString(templateJson)));
});

EM_JS(void, pellvikPageDialogCaption, (const char* text), {
    PellvikPage.setDialogCaption(UTF8ToString(text));
});

EM_JS(void, pellvikPageDialogText, (int controlId, const char* text), {
    PellvikPage.setDialogText(controlId, UTF8ToString(text));
});

// Unlike the storage read, a text that is too long is cut to fit the capacity, terminator
// included, and not reported.
EM_JS(int, pellvikPageDialogGetText, (int controlId, char* out, int capacity), {
    return stringToUTF8(PellvikPage.dialogText(controlId), out, capacity);
});

EM_JS(void, pellvikPageDialogFocus, (int controlId), { PellvikPage.focusDialogControl(controlId); });

// Asyncify enters this body again when it rewinds the stack, so the page call sits in the arrow
// function, which is not repeated.
EM_JS(int, pellvikPageDialogWait, (), {
    return Asyncify.handleAsync(() => PellvikPage.nextDialogButton());
});

EM_JS(void, pellvikPageDialogClose, (), { PellvikPage.closeDialog(); });

EM_JS(int, pellvikPageMessageBox, (const char* text, const char* caption, int buttons), {
    const t = UTF8ToString(text);
    const c = UTF8ToString(caption);
    return Asyncify.handleAsync(() => PellvikPage.messageBox(t, c, buttons));
});

EM_JS(void, pellvikPageAccessibleScreen, (const char* name, const char* description, int hasEntry), {
    PellvikPage.accessibleScreen(UTF8ToString(name), UTF8ToString(description), hasEntry != 0);
});

EM_JS(void, pellvikPageAccessibleQuestion, (const char* text), {
    PellvikPage.accessibleQuestion(UTF8ToString(text));
});

EM_JS(void, pellvikPageAccessibleAnswer, (const char* word), {
    PellvikPage.accessibleAnswer(UTF8ToString(word));
});

// slice copies the request body, where subarray would only view it, so the bytes sent do not
// depend on the heap while the program is suspended.
EM_JS(int, pellvikPageFetch,
      (const char* method, const char* url, const char* headerLine, const uint8_t* body,
       int bodyLength, int deadlineMs, int bodyLimit), {
    const m = UTF8ToString(method);
    const u = UTF8ToString(url);
    const h = UTF8ToString(headerLine);
    const b = HEAPU8.slice(body, body + bodyLength);
    return Asyncify.handleAsync(() => PellvikPage.fetchOnce(m, u, h, b, deadlineMs, bodyLimit));
});

// Lets the caller read in pieces: with a body of 1000 bytes and a capacity of 400, offsets 0, 400
// and 800 yield 400, 400 and 200 bytes. An offset at or past the end yields 0.
EM_JS(int, pellvikPageFetchBody, (int offset, uint8_t* out, int capacity), {
    const body = PellvikPage.lastBody();
    const n = Math.max(0, Math.min(capacity, body.length - offset));
    HEAPU8.set(body.subarray(offset, offset + n), out);
    return n;
});
// clang-format on
