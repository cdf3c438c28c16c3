#pragma once

#include <windows.h>

#include <string>

// A plain top-level window holding what the progress record writes to: the caption
// and percent texts and a progress bar, under the record's control ids. Not shown.
class TestProgressWindow {
public:
    TestProgressWindow();
    ~TestProgressWindow();
    TestProgressWindow(const TestProgressWindow&) = delete;
    TestProgressWindow& operator=(const TestProgressWindow&) = delete;

    HWND Get() const { return m_window; }
    std::string Text(int id) const;
    int BarPosition() const;

private:
    HWND m_window = nullptr;
};

// A real check box in a window of its own.
class TestCheckBox {
public:
    explicit TestCheckBox(bool checked);
    ~TestCheckBox();
    TestCheckBox(const TestCheckBox&) = delete;
    TestCheckBox& operator=(const TestCheckBox&) = delete;

    HWND Get() const { return m_box; }
    void Set(bool checked);

private:
    HWND m_parent = nullptr;
    HWND m_box = nullptr;
};
