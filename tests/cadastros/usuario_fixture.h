/*
 * Adds to the general registration fixture a lookup data module that lives for one test, and
 * helpers that stand in for the user at the keyboard and read back what was stored. The module is
 * created before the login and deleted before the base class is torn down.
 */
#pragma once
// A logged-in administrator with the lookup lists the user and profile windows bind to.
#include "cadastro_fixture.h"
#include "core/dm_consulta_reports.h"
#include "core/frmdlg_geral.h"
#include "core/funcoes.h"
#include "platform/connection.h"

#include <QCoreApplication>

class UsuarioTest : public CadastroTest {
protected:
    void SetUp() override
    {
        CadastroTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked again
        // here before the database is used.
        if (IsSkipped())
            return;
        dm_consulta_reports = new Tdm_consulta_reports;
        Logar();
    }
    void TearDown() override
    {
        delete dm_consulta_reports;
        dm_consulta_reports = nullptr;
        CadastroTest::TearDown();
    }

    // The texts shown, without the modal windows that were opened.
    QStringList Mensagens() const
    {
        QStringList m;
        for (const QString &t : answerer->Shown())
            if (!t.startsWith(QLatin1String("[modal]")))
                m << t;
        return m;
    }

    static void Digitar(TDBEdit *e, const QString &texto)
    {
        e->setText(texto);
        // setText does not raise textEdited, the signal Qt keeps for typing, so it is sent by
        // hand.
        emit e->textEdited(texto);
    }

    // The password page answered with the given text.
    void SenhaDigitada(const QString &senha, int resultado = mrOk)
    {
        // The handler runs later, when the page opens, so the text and the result are captured by
        // copy.
        answerer->OnModal([=](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(mrCancel);
            EXPECT_EQ(dlg->pg_principal->currentIndex(), 0);
            EXPECT_TRUE(dlg->edtsenha->text().isEmpty());
            dlg->edtsenha->setText(senha);
            return resultado;
        });
    }

    QString Coluna(const QString &coluna, const QString &login)
    {
        return db().scalar(QStringLiteral("select %1 from usuario where login = '%2'").arg(coluna, login)).toString();
    }

    template <class F>
    static void Mostrar(F &f)
    {
        f.show();
        QCoreApplication::processEvents();
    }
};
