#pragma once

#include "WindowSlot.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

namespace Ui {
class MarovexClass;
}

class BackgroundConversion;
class InputList;
class QProgressDialog;

// The one main window: the input list, the output field and the four
// commands. The widgets hold the list and the output path. A conversion runs
// off the window's thread; while it runs, Start, the list, the output and the
// format are disabled, and a progress dialog with Cancel appears when it
// takes long. Enter starts a run, except on a focused button, which it
// presses.
class Marovex : public QMainWindow
{
    Q_OBJECT

public:
    explicit Marovex(QWidget *parent = nullptr);
    ~Marovex() override;

public slots:
    void onBtnAddFileClicked();
    void onBtnRemoveFileClicked();
    void onBtnBrowseClicked();
    void onBtnStartClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addFolder();
    void setRunning(bool running);
    void saveSettings() const;
    void showProgress();
    void conversionWaiting();
    void conversionReplacing();
    void conversionFinished(bool converted, bool cancelled, const QString &reason);
    void showSuccess();
    void showMessage(QMessageBox::Icon icon, const QString &text, const QString &reason = QString());
    void widenForPaths(QMessageBox &box);
    QString durationText(qint64 seconds) const;
    void showFocusAgain();

    Ui::MarovexClass *ui;
    BackgroundConversion *m_conversion;
    InputList *m_inputs = nullptr;
    QString m_lastFolder; // where Add or Browse last chose a file
    QString m_runOutput; // what the current or last run writes
    QString m_runFormat; // and in which format
    QString m_acceptedOutput; // the output last taken by Start (or remembered)
    QPointer<QWidget> m_focusBeforeRun;
    QProgressDialog *m_progress = nullptr;
    QElapsedTimer m_runClock; // since Start, for the time left
    bool m_closing = false;
    bool m_waiting = false; // the run waits for another run's files to be written
    bool m_replacing = false; // the run has begun to replace its files
    bool m_startWhenListed = false; // Start came while a folder was listed
    WindowSlot m_slot; // which of the user's open windows this is
};
