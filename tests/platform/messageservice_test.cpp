/*
 * Checks the message functions, modal windows and the event guard without a person at the screen.
 * A TScriptedAnswerer stands in for the user: it supplies queued replies and records what would
 * have been shown. TEventGuard::Run catches what a handler throws, dropping an abort silently and
 * passing other errors to the application-wide handler.
 */
#include "platform/eabort.h"
#include "platform/edatabaseerror.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "support/scriptedanswerer.h"

#include <QDialog>
#include <gtest/gtest.h>

TEST(MessageService, ScriptedAnswererAnswersInOrderAndRecordsEveryText)
{
    TScriptedAnswerer user;
    // Replies are used up in call order. ShowMessage takes none, so five replies serve six dialogs
    // and Pending ends at 0.
    user.Answer(mrYes).Answer(mrNo).Type(QStringLiteral("12,5")).CancelInput().Answer(mrCancel);
    ShowMessage(QStringLiteral("Gravado com sucesso!"));
    EXPECT_EQ(MessageYesNo(QStringLiteral("Excluír Registro ?")), mrYes);
    EXPECT_EQ(MessageYesNo(QStringLiteral("Reiniciar a aplicação ?"), QStringLiteral("Atenção")), mrNo);
    QString value = QStringLiteral("1");
    EXPECT_TRUE(InputQuery(QStringLiteral("Quenza PDV"), QStringLiteral("Quantidade:"), value));
    EXPECT_EQ(value, QStringLiteral("12,5"));
    // This call meets the cancelled input, so it returns its default, x.
    EXPECT_EQ(InputBox(QStringLiteral("Quenza PDV"), QStringLiteral("Código:"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(MessageYesNoCancel(QStringLiteral("Salvar ?")), mrCancel);
    EXPECT_EQ(user.Shown(), (QStringList{"Gravado com sucesso!", "Excluír Registro ?", "Reiniciar a aplicação ?", "Quantidade:", "Código:", "Salvar ?"}));
    EXPECT_EQ(user.Captions().at(2), QStringLiteral("Atenção"));
    EXPECT_EQ(user.Pending(), 0);
}

TEST(MessageService, ModalWindowsRunThroughTheInterceptor)
{
    TScriptedAnswerer user;
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("frmlogin"));
    // The function's return value becomes the result of ShowModal.
    user.OnModal([](QWidget *w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("frmlogin"));
        return int(mrOk);
    });
    EXPECT_EQ(TModalRunner::ShowModal(&dlg), mrOk);
    EXPECT_EQ(user.Last(), QStringLiteral("[modal] frmlogin"));
}

TEST(MessageService, FailedCheckShowsItsMessageAndAbortsSilently)
{
    TScriptedAnswerer user;
    bool after = false;
    TEventGuard::Run([&] {
        ShowMessage(QStringLiteral("Necessário informar a descrição!"));
        // Abort leaves the lambda by an exception, so the assignment below it is not reached, and
        // Run adds no second message.
        Abort();
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(user.Shown(), QStringList{QStringLiteral("Necessário informar a descrição!")});

    // other errors reach the application-wide handler, which can be replaced
    TEventGuard::Run([] { throw EDatabaseError(QStringLiteral("Duplicate entry"), 1062); });
    EXPECT_EQ(user.Last(), QStringLiteral("Duplicate entry"));
    QStringList logged;
    TEventGuard::SetHandler([&](std::exception_ptr e) { logged << TEventGuard::MessageOf(e); });
    TEventGuard::Run([] { throw std::runtime_error("boom"); });
    TEventGuard::Run([] { Abort(); });
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    TEventGuard::SetHandler({});
    EXPECT_EQ(logged, QStringList{QStringLiteral("boom")});
    // The count stays at 2 because boom went to the replacement handler and was not shown.
    EXPECT_EQ(user.Shown().size(), 2);
}
