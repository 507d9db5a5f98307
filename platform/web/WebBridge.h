#pragma once
#include <cstdint>

// The page's side of the web backend: functions of the page script (pellvik-page.js,
// the global PellvikPage) that the backend calls. Texts cross as UTF-8; the backend
// converts from and to Windows Latin-1 at this edge. The functions marked "waits"
// return only when the user or the network has answered; the build suspends the
// program's stack meanwhile (Asyncify), so the portable code above them can block as it
// does on the desktop.
extern "C" {
double pellvikPageNow();
void pellvikPageCreate(const char* titleUtf8, int frameWidth, int frameHeight, int barWidth);
void pellvikPageMenu(const char* menuJson);
void pellvikPageMenuText(int top, int sub, const char* textUtf8);
void pellvikPageMenuChecked(int top, int sub, int checked);
// The game's sounds (pellvik-sound.js): a clip's samples, handed over once; then by id.
void pellvikPageSoundKeep(int id, const int16_t* samples, int count, int sampleRate);
void pellvikPageSoundPlay(int id);
void pellvikPageSoundStop(int id);
void pellvikPageSoundStopAll();
void pellvikPageButton(int handle, const char* captionUtf8, int x, int y, int width, int height,
                       int multiLine);
void pellvikPageButtonCaption(int handle, const char* captionUtf8);
void pellvikPageButtonMove(int handle, int x, int y, int width, int height);
// The frame's RGBA bytes (width x height); only the rectangle at (x, y) of w x h changed.
void pellvikPagePutFrame(const uint8_t* rgba, int width, int height, int x, int y, int w, int h);
int pellvikPageForeground();
int pellvikPageOpenUrl(const char* url);
// The stored text of a localStorage item into `out` (at most capacity - 1 bytes and a
// terminator); -1 when there is none or it does not fit.
int pellvikPageStorageGet(const char* name, char* out, int capacity);
int pellvikPageStorageSet(const char* name, const char* valueUtf8);
int pellvikPageRandom(uint8_t* out, int count);

void pellvikPageDialogOpen(const char* templateJson);
void pellvikPageDialogCaption(const char* textUtf8);
void pellvikPageDialogText(int controlId, const char* textUtf8);
int pellvikPageDialogGetText(int controlId, char* out, int capacity);
void pellvikPageDialogFocus(int controlId);
// Waits for the next button press of the open dialog; its control id.
int pellvikPageDialogWait();
void pellvikPageDialogClose();
// Waits for the answer: 0 OK, 1 Cancel, 2 Yes, 3 No.
int pellvikPageMessageBox(const char* textUtf8, const char* captionUtf8, int buttons);

// What screen readers are told (see WebAccessibleFrame); an empty answer clears it.
void pellvikPageAccessibleScreen(const char* nameUtf8, const char* descriptionUtf8, int hasEntry);
void pellvikPageAccessibleQuestion(const char* textUtf8);
void pellvikPageAccessibleAnswer(const char* wordUtf8);

// Waits for the response of one request with a deadline, which covers its body too. The
// HTTP status, or -1 when the request failed (refused, unreachable, blocked) and -2 when
// the deadline passed. The body is read as it arrives and only up to `bodyLimit` bytes;
// the rest is never fetched.
int pellvikPageFetch(const char* method, const char* url, const char* headerLine, const uint8_t* body,
                     int bodyLength, int deadlineMs, int bodyLimit);
// The body of the last response, from `offset`; the number of bytes copied.
int pellvikPageFetchBody(int offset, uint8_t* out, int capacity);
}
