/*
 * Asks the user through Qt dialogs and turns the answer into the result codes of the message
 * service. Both methods call Interactive first and return without opening a window when nobody
 * could answer. MessageDlg adds its own buttons and remembers the result of each, so the caller
 * gets mrYes or mrNo rather than a Qt value.
 */
#include "platform/widgetmessageservice.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

bool TWidgetMessageService::Interactive()
{
    // The cast fails for a plain QCoreApplication and for no application at all, so the platform
    // name is asked only when a widget application exists.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int TWidgetMessageService::MessageDlg(const QString &text, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // The most cautious button on offer wins: Yes with No falls back to mrNo, Yes with No and
    // Cancel to mrCancel.
    const int fallback = (buttons & mbCancel) ? mrCancel : (buttons & mbNo) ? mrNo : mrOk;
    if (!Interactive()) {
        qWarning("message not shown (no display): %s", qPrintable(text));
        return fallback;
    }
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    switch (type) {
    case TMsgDlgType::mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case TMsgDlgType::mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case TMsgDlgType::mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case TMsgDlgType::mtCustom:
        break;
    }
    struct B {
        unsigned flag;
        const char *label;
        int result;
        QMessageBox::ButtonRole role;
    };
    static const B all[] = {
        {mbYes, "Sim", mrYes, QMessageBox::YesRole},        {mbNo, "Não", mrNo, QMessageBox::NoRole},
        {mbOK, "OK", mrOk, QMessageBox::AcceptRole},         {mbCancel, "Cancelar", mrCancel, QMessageBox::RejectRole},
        {mbAbort, "Abortar", mrAbort, QMessageBox::RejectRole}, {mbRetry, "Repetir", mrRetry, QMessageBox::AcceptRole},
        {mbIgnore, "Ignorar", mrIgnore, QMessageBox::AcceptRole},
    };
    // For buttons added with a custom text, exec does not return a standard button value, so the
    // clicked pointer is looked up here.
    QList<QPair<QAbstractButton *, int>> map;
    for (const B &b : all)
        if (buttons & b.flag)
            map.append(qMakePair(static_cast<QAbstractButton *>(box.addButton(QString::fromUtf8(b.label), b.role)), b.result));
    // Without a known flag the box would have no button of ours, so it gets an OK.
    if (map.isEmpty())
        map.append(qMakePair(static_cast<QAbstractButton *>(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole)), int(mrOk)));
    box.exec();
    for (const auto &m : map)
        if (box.clickedButton() == m.first)
            return m.second;
    // Reached when no listed button was clicked.
    return fallback;
}

bool TWidgetMessageService::InputQuery(const QString &caption, const QString &prompt, QString &value, bool password)
{
    if (!Interactive()) {
        qWarning("input not asked (no display): %s", qPrintable(prompt));
        return false;
    }
    QInputDialog dlg;
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Cancelar"));
    // On cancel the caller's value stays as it was.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}
