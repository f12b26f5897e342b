#pragma once
// Which of the program's windows the user is at when the program is minimised, for
// the keyboard to go back to it when the program comes back. A window manager
// makes a window active when it is clicked anywhere, its frame included: a click on
// the minimise button of the main window's frame gives the main window the keyboard
// a moment before it is minimised, while the user was typing in another window of
// the program. So the window being minimised counts as the user's only once he gave
// it something after it took the keyboard (a key, a click inside, a turn of the
// wheel); until then the window that had the keyboard before it is his.
#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;
class QWindow;

namespace kvt {

class KeyboardWindowWatch : public QObject {
public:
    // Watches the whole program's keyboard and input from now on.
    explicit KeyboardWindowWatch(QObject* parent = nullptr);
    ~KeyboardWindowWatch() override;

    // The window the user is at as minimised goes down: the one that has the
    // keyboard, or had it last; none before any window of the program had it.
    QWidget* UserWindow(const QWidget* minimised) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Took(QWindow* focus);

    // The window that has the keyboard (or had it last), whether the user gave it
    // anything since it took it, and the window that had it before.
    QPointer<QWidget> holder_;
    bool used_ = false;
    QPointer<QWidget> before_;
};

}  // namespace kvt
