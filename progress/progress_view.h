#pragma once

#include <windows.h>

// What the progress record keeps of its window so that a fast batch does not pay
// for every file in window calls. Under Wine each look-up of a control is a
// wineserver round trip, and a paint of a text, still more one of the bar, costs
// more than slimming a small file (bench/README.md has the figures). So the
// controls are looked up once per window, and within one interval of the last
// paint a new caption is set at once but painted later, at the next show: the
// caption line and the bar then paint at most once per interval and always show
// the latest state. Where a paint is slow, paints come further apart, so that
// they never take more than a small share of the batch.
//
// The bar is the one control whose change cannot be made without its paint. While
// a step is sure to land inside the bar's range, where the bar's answer and its new
// position follow from what it said last, the step is counted here and handed to
// the bar at the next show. Any other step goes to the bar itself. The record is
// the only writer of the bar's position; a window's own changes are not seen here.
class CProgressView {
public:
    // Twenty paints a second: a bar and a caption that change faster than that only
    // flicker. Under Wine a paint of the caption line and the bar is slow enough that
    // paints at the display's rate would take a large share of a fast batch's time.
    static const DWORD kPaintIntervalMs = 50;

    // Forgets the window: the next call looks its controls up again.
    void Reset();

    HWND Control(HWND dialog, int id);

    // Sets the caption line's text at once; its paint waits for the next show.
    void SetCaption(HWND caption, const char* text);
    // The bar's position before the step, as the bar itself would answer.
    int StepBar(HWND bar);
    // Before the bar's range or step is changed: the bar takes the steps it is owed
    // and is learned anew at its next step.
    void BeforeBarChange();

    // Brings the window up to date: the held caption paints, the bar takes its steps.
    void Show();
    // The same, when something waits and nothing was painted within the interval:
    // the first change after a quiet spell shows at once.
    void ShowIfDue();

private:
    enum { kCaption, kPercent, kBar, kControlCount };
    static int IndexOf(int id);
    void CatchUpBar();
    void LearnBar(HWND bar);

    HWND m_hDialog = nullptr;
    HWND m_hControl[kControlCount] = {};
    bool m_bLooked[kControlCount] = {};

    DWORD m_dwLastPaint = 0;
    // Longer after a slow paint.
    DWORD m_dwPaintInterval = kPaintIntervalMs;
    bool m_bCaptionHeld = false;

    bool m_bBarKnown = false;
    bool m_bBarBehind = false;
    int m_nBarPos = 0;
    int m_nBarLow = 0;
    int m_nBarHigh = 0;
    int m_nBarStep = 0;
};
