/* The Windows side of the tests in tests/windows/, run under Wine next to the program: what the
 * window system knows of the program's windows, the clipboard, and the close request of a
 * window (WM_CLOSE, as the title bar's close button or Alt+F4 send it).
 *
 *   wintool windows              every visible top-level window: "hwnd pid class|title"
 *   wintool client <title>       "x y width height" of the client area on the screen, then
 *                                "x y width height" of the whole window (frame included)
 *   wintool close <title>        posts WM_CLOSE to the window
 *   wintool clipboard            the clipboard's text, UTF-8
 *   wintool texts <title>        the texts of the child windows (a native message box's
 *                                message and buttons) of every window with that title, one
 *                                a line
 *   wintool press <title> <text> clicks the button of that text ("&" marks left out) in a
 *                                window of that title, as a click does: the button's
 *                                BN_CLICKED to its dialog; exits with 1 when there is none
 *   wintool help-window <s>      for s seconds a 200 x 200 window at 0,0 whose pointer is
 *                                Windows' help cursor (IDC_HELP)
 *
 * A window is named by its exact title; "wintool client" and "close" exit with 1 when no
 * visible top-level window has it. */
#define UNICODE
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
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
    /* For every window with the title, when given; returning TRUE stops the search. */
    BOOL (*each)(HWND, void *);
    void *data;
};

static BOOL CALLBACK match_one(HWND hwnd, LPARAM data)
{
    struct search *s = (struct search *)data;
    wchar_t title[512] = L"";
    if (!IsWindowVisible(hwnd) || !GetWindowTextW(hwnd, title, 512) || wcscmp(title, s->title) != 0)
        return TRUE;
    if (s->each && !s->each(hwnd, s->data))
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

static BOOL CALLBACK print_child(HWND hwnd, LPARAM unused)
{
    (void)unused;
    wchar_t text[4096] = L"";
    if (GetWindowTextW(hwnd, text, 4096)) {
        print_utf8(text);
        fputs("\n", stdout);
    }
    return TRUE;
}

static HWND for_windows(const char *utf8_title, BOOL (*each)(HWND, void *), void *data)
{
    wchar_t title[512];
    if (!MultiByteToWideChar(CP_UTF8, 0, utf8_title, -1, title, 512))
        return NULL;
    struct search s = {title, NULL, each, data};
    EnumWindows(match_one, (LPARAM)&s);
    return s.found;
}

static HWND find_window(const char *utf8_title)
{
    return for_windows(utf8_title, NULL, NULL);
}

static BOOL print_children(HWND hwnd, void *unused)
{
    (void)unused;
    EnumChildWindows(hwnd, print_child, 0);
    return FALSE;
}

struct button {
    wchar_t text[256];
    HWND found;
};

static BOOL CALLBACK match_button(HWND hwnd, LPARAM data)
{
    struct button *b = (struct button *)data;
    wchar_t text[256] = L"", plain[256];
    int n = 0;
    GetWindowTextW(hwnd, text, 256);
    for (const wchar_t *c = text; *c && n < 255; ++c)
        if (*c != L'&')
            plain[n++] = *c;
    plain[n] = 0;
    if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd) || wcscmp(plain, b->text) != 0)
        return TRUE;
    b->found = hwnd;
    return FALSE;
}

static BOOL find_button(HWND hwnd, void *data)
{
    EnumChildWindows(hwnd, match_button, (LPARAM)data);
    return ((struct button *)data)->found != NULL;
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
    if (argc == 3 && strcmp(argv[1], "help-window") == 0) {
        /* Windows' own help cursor, for the X server to show: Wine cannot read another
         * process's cursor, so the test compares the pictures the X server shows. */
        WNDCLASSW wc = {0};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.hCursor = LoadCursorW(NULL, IDC_HELP);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = L"wintool-help";
        if (!RegisterClassW(&wc) || !CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"wintool help cursor",
                                                     WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, NULL, NULL, wc.hInstance, NULL))
            return 1;
        DWORD end = GetTickCount() + 1000 * (DWORD)atoi(argv[2]);
        while (GetTickCount() < end) {
            MSG msg;
            while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(10);
        }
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
    if (argc == 3 && strcmp(argv[1], "texts") == 0) {
        if (!find_window(argv[2]))
            return 1;
        for_windows(argv[2], print_children, NULL);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "press") == 0) {
        struct button b = {L"", NULL};
        if (!MultiByteToWideChar(CP_UTF8, 0, argv[3], -1, b.text, 256) || !for_windows(argv[2], find_button, &b))
            return 1;
        HWND dialog = GetParent(b.found);
        return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b.found), BN_CLICKED), (LPARAM)b.found) ? 0 : 1;
    }
    if (argc == 3 && strcmp(argv[1], "close") == 0) {
        HWND hwnd = find_window(argv[2]);
        return hwnd && PostMessageW(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    fprintf(stderr, "usage: wintool windows | client <title> | close <title> | clipboard | texts <title> | press <title> <text> | help-window <seconds>\n");
    return 2;
}
