/* The Windows side of the tests in tests/windows/, run under Wine next to the program: what the
 * window system knows of the program's windows, the clipboard, and the close request of a
 * window (WM_CLOSE, as the title bar's close button or Alt+F4 send it).
 *
 *   wintool windows              every visible top-level window: "hwnd pid class|title"
 *   wintool client <title>       "x y width height" of the client area on the screen, then
 *                                "x y width height" of the whole window (frame included)
 *   wintool close <title>        posts WM_CLOSE to the window
 *   wintool clipboard            the clipboard's text, UTF-8
 *   wintool cursor               the shape of the pointer now: "help", "arrow", "hand",
 *                                "ibeam", "wait", "hidden" or "other"
 *
 * A window is named by its exact title; "wintool client" and "close" exit with 1 when no
 * visible top-level window has it. */
#define UNICODE
#include <windows.h>
#include <stdio.h>
#include <string.h>

static int print_utf8(const wchar_t *text)
{
    char buffer[8192];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    if (n <= 0)
        return 1;
    fputs(buffer, stdout);
    return 0;
}

static BOOL CALLBACK list_one(HWND hwnd, LPARAM unused)
{
    (void)unused;
    if (!IsWindowVisible(hwnd))
        return TRUE;
    wchar_t title[512] = L"", cls[256] = L"";
    DWORD pid = 0;
    GetWindowTextW(hwnd, title, 512);
    GetClassNameW(hwnd, cls, 256);
    GetWindowThreadProcessId(hwnd, &pid);
    printf("%p %lu ", (void *)hwnd, (unsigned long)pid);
    print_utf8(cls);
    fputs("|", stdout);
    print_utf8(title);
    fputs("\n", stdout);
    return TRUE;
}

struct search {
    const wchar_t *title;
    HWND found;
};

static BOOL CALLBACK match_one(HWND hwnd, LPARAM data)
{
    struct search *s = (struct search *)data;
    wchar_t title[512] = L"";
    if (!IsWindowVisible(hwnd) || !GetWindowTextW(hwnd, title, 512) || wcscmp(title, s->title) != 0)
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

static HWND find_window(const char *utf8_title)
{
    wchar_t title[512];
    if (!MultiByteToWideChar(CP_UTF8, 0, utf8_title, -1, title, 512))
        return NULL;
    struct search s = {title, NULL};
    EnumWindows(match_one, (LPARAM)&s);
    return s.found;
}

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "windows") == 0) {
        EnumWindows(list_one, 0);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "clipboard") == 0) {
        if (!OpenClipboard(NULL))
            return 1;
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const wchar_t *text = data ? (const wchar_t *)GlobalLock(data) : NULL;
        int status = text ? print_utf8(text) : 1;
        if (text)
            GlobalUnlock(data);
        CloseClipboard();
        return status;
    }
    if (argc == 2 && strcmp(argv[1], "cursor") == 0) {
        CURSORINFO info = {sizeof info};
        if (!GetCursorInfo(&info))
            return 1;
        static const struct { LPCWSTR id; const char *name; } shapes[] = {
            {IDC_HELP, "help"}, {IDC_ARROW, "arrow"}, {IDC_HAND, "hand"}, {IDC_IBEAM, "ibeam"},
            {IDC_WAIT, "wait"}};
        const char *name = info.flags & CURSOR_SHOWING ? "other" : "hidden";
        for (size_t i = 0; i < sizeof shapes / sizeof shapes[0] && info.flags & CURSOR_SHOWING; ++i)
            if (info.hCursor == LoadCursorW(NULL, shapes[i].id))
                name = shapes[i].name;
        puts(name);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "client") == 0) {
        HWND hwnd = find_window(argv[2]);
        RECT client, window;
        POINT origin = {0, 0};
        if (!hwnd || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin) || !GetWindowRect(hwnd, &window))
            return 1;
        printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
        printf("%ld %ld %ld %ld\n", window.left, window.top, window.right - window.left, window.bottom - window.top);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "close") == 0) {
        HWND hwnd = find_window(argv[2]);
        return hwnd && PostMessageW(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    fprintf(stderr, "usage: wintool windows | client <title> | close <title> | clipboard | cursor\n");
    return 2;
}
