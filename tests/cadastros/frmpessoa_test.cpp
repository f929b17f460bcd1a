/*
 * Tests the person form Tfrmpessoa against a real database: formatting and duplicate checks on
 * leaving a field, validation on save, bank accounts, store credit, the picker mode and the grid
 * exports. Tests write straight into the dataset through Campo and then emit editingFinished by
 * hand, because setting a field from code does not leave its editor. Answers to modal windows are
 * queued before the action that opens them, and ClearShown is called before a step so that the
 * messages read afterwards belong to that step.
 */
#include "usuario_fixture.h"

#include "cadastros/frmpessoa.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/currencyedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbedit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class PessoaTest : public UsuarioTest {
protected:
    void SetUp() override
    {
        UsuarioTest::SetUp();
        if (IsSkipped())
            return;
        AutoAbrir(1);
        db().exec("INSERT INTO banco (idbanco, codpadrao, descricao) VALUES (1, '001', 'BANCO DO BRASIL')");
        // MARIA is the record the duplicate tests collide with: her document and phone are stored
        // as bare digits, while the tests type them with punctuation.
        db().exec("INSERT INTO pessoa (idpessoa, razaosocial, nomefantasia, cpfcnpj, telefone1, pessoa_clientefornecedor) "
                  "VALUES (1, 'MARIA SOUZA', 'MARIA', '52998224725', '11999990000', 'C')");
        dm_cadastro->OPCAO_PESSOA = 1;
        f = std::make_unique<Tfrmpessoa>();
        Mostrar(*f);
    }
    void TearDown() override
    {
        // The form goes before the base fixture is taken down, so it never outlives what it works
        // on. After a skipped SetUp the pointer is null and reset does nothing.
        f.reset();
        UsuarioTest::TearDown();
    }
    // Looks the field up on each call, so it reads whichever record the form stands on at that
    // moment.
    TField &Campo(const char *nome) { return f->Principal()->FieldByName(QLatin1String(nome)); }
    int Contar(const QString &sql) { return db().scalar(sql).toInt(); }
    // The "Cadastro localizado!" list: the heading shown and the answer ("Abrir Ficha" or "Fechar").
    void Localizado(const QString &titulo, bool abrir)
    {
        // Captures by copy, because the handler runs after Localizado has returned and its
        // parameters are gone.
        answerer->OnModal([=](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
            // The null checks let a wrong window fail the expectations without a crash, and the
            // handler still returns an answer that closes it.
            EXPECT_TRUE(dlg && dlg->PAGINAATIVA() == 14);
            auto *l = w->findChild<QLabel *>(QStringLiteral("lblCadastroLocalizado"));
            EXPECT_EQ(l ? l->text() : QString(), titulo);
            EXPECT_EQ(dlg ? dlg->btSelecionar->text() : QString(), QStringLiteral("Abrir Ficha"));
            auto *grade = w->findChild<TDBGrid *>(QStringLiteral("dbg_pessoa"));
            EXPECT_EQ(grade ? grade->Model()->rowCount() : 0, 1);
            return int(abrir ? mrOk : mrCancel);
        });
    }
    std::unique_ptr<Tfrmpessoa> f;
};

} // namespace

TEST_F(PessoaTest, NewClientWithCpfAndPhoneStoredAsDigitsAndItsBankAccount)
{
    f->btNovo->click();
    // A new record starts as a natural person (F), which is why the document below is checked as a
    // CPF.
    EXPECT_EQ(Campo("tipopessoa").AsString(), QStringLiteral("F"));
    EXPECT_EQ(Campo("pessoa_clientefornecedor").AsString(), QStringLiteral("G"));
    Campo("razaosocial").SetAsString(QStringLiteral(" JOSÉ DA SILVA "));
    emit f->edtRazao->editingFinished();
    // Leaving the name trims it and fills the still empty nomefantasia with the result.
    EXPECT_EQ(Campo("nomefantasia").AsString(), QStringLiteral("JOSÉ DA SILVA"));
    Campo("telefone1").SetAsString(QStringLiteral("(11) 3333-4444"));
    emit f->edttel1nro->editingFinished();
    EXPECT_EQ(Campo("telefone1").AsString(), QStringLiteral("1133334444"));
    // Leaving the field strips the punctuation without complaint although the check digits are
    // wrong; the refusal comes with the save.
    Campo("cpfcnpj").SetAsString(QStringLiteral("111.444.777-36"));
    emit f->edtCpfCnpj->editingFinished();
    EXPECT_EQ(Campo("cpfcnpj").AsString(), QStringLiteral("11144477736"));

    // The check digits of 111444777 are 35. The first sum is 162, remainder 8 by 11, giving 11 - 8
    // = 3; the second is 204, remainder 6, giving 5. So 37 is refused and 35 passes.
    Campo("cpfcnpj").SetAsString(QStringLiteral("11144477737"));
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Cpf/Cnpj Inválido !"});
    Campo("cpfcnpj").SetAsString(QStringLiteral("11144477735"));

    // a bank account added and removed before the save never reaches the database
    auto conta = [this](const QString &cc) {
        // The account number is copied into the handler, which runs later, inside the btAdd4
        // click.
        answerer->OnModal([=](QWidget *w) {
            w->findChild<TDBLookupComboBox *>(QStringLiteral("cmb_banco1"))->SetKeyValue(1);
            w->findChild<QLineEdit *>(QStringLiteral("edt_agencia1"))->setText(QStringLiteral("1234"));
            w->findChild<QLineEdit *>(QStringLiteral("edt_cc1"))->setText(cc);
            return int(mrOk);
        });
    };
    conta(QStringLiteral("999"));
    f->btAdd4->click();
    f->btDel4->click();
    conta(QStringLiteral("55501"));
    f->btAdd4->click();
    // The dialog supplied the bank's key alone; the list has to show the name that belongs to it.
    EXPECT_EQ(dm_cadastro->q_pessoa_contabancaria->FieldByName("nmbanco").AsString(), QStringLiteral("BANCO DO BRASIL"));
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Gravado com sucesso!"});
    const int id = db().scalar("select idpessoa from pessoa where cpfcnpj = '11144477735'").toInt();
    ASSERT_GT(id, 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select razaosocial from pessoa where idpessoa = %1").arg(id)).toString(),
              QStringLiteral("JOSÉ DA SILVA"));
    // Of the two accounts added, one may be stored, and under the key the person received in this
    // save.
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from pessoa_contabancaria where idpessoa = %1").arg(id)), 1);
    EXPECT_EQ(Contar("select count(*) from pessoa_contabancaria where contacorrente = '999'"), 0);

    // editing it again, its own phone and document are no duplicates
    f->btCancelar->click();
    // The record now exists in the table, so a duplicate search that did not leave out its own id
    // would find it here and open a window.
    f->btEditar->click();
    answerer->ClearShown();
    emit f->edttel1nro->editingFinished();
    emit f->edtCpfCnpj->editingFinished();
    EXPECT_TRUE(answerer->Shown().isEmpty());
}

TEST_F(PessoaTest, DuplicateCpfOffersTheOtherPersonAndIsRefusedWhenDeclined)
{
    f->btNovo->click();
    Campo("razaosocial").SetAsString(QStringLiteral("MARIA S"));
    Campo("nomefantasia").SetAsString(QStringLiteral("MARIA S"));
    Campo("cpfcnpj").SetAsString(QStringLiteral("529.982.247-25"));
    // Without punctuation the typed document is 52998224725, MARIA's own.
    Localizado(QStringLiteral("Cpf/Cnpj localizado no cadastro!"), false);
    emit f->edtCpfCnpj->editingFinished();
    EXPECT_EQ(f->Principal()->State(), TDataSetState::dsInsert); // declining keeps the typed value
    // Queued a second time because the save repeats the search; the first refusal is not
    // remembered.
    Localizado(QStringLiteral("Cpf/Cnpj localizado no cadastro!"), false);
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Cpf/Cnpj já cadastrado para outra pessoa !"});
    EXPECT_EQ(Contar("select count(*) from pessoa where cpfcnpj = '52998224725'"), 1);

    // "Abrir Ficha" leaves the new row and opens the found person in edit
    Localizado(QStringLiteral("Telefone localizado no cadastro!"), true);
    // Reduced to digits this is 11999990000, the phone stored for MARIA.
    Campo("telefone1").SetAsString(QStringLiteral("(11) 99999-0000"));
    emit f->edttel1nro->editingFinished();
    EXPECT_EQ(f->Principal()->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Campo("idpessoa").AsInteger(), 1);
    // The abandoned new row must not have been written on the way to the found person.
    EXPECT_EQ(Contar("select count(*) from pessoa"), 1);
}

TEST_F(PessoaTest, StoreCreditMovesThroughTheRoutineWithTheSignOfTheButton)
{
    f->btNovo->click();
    answerer->ClearShown();
    // Credit is booked against a stored person, so an unsaved one is turned away before any window
    // opens; no handler is queued for that reason.
    f->btDel5->click();
    EXPECT_EQ(Mensagens(), QStringList{"Necessário salvar primeiro!"});
    f->btCancelar->click();
    // Loads person 1 by key, with the name filter left empty.
    dm_cadastro->PESQPADRAO(f->Principal(), QString(), QStringLiteral("1"));
    f->btEditar->click();
    auto credito = [this](const QString &valor, const QString &historico) {
        answerer->OnModal([=](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_EQ(dlg->pg_principal->currentIndex(), 3);
            dlg->edt3_credito->setText(valor);
            dlg->edt3_credito->CommitText();
            dlg->edt3_historico->setText(historico);
            return int(mrOk);
        });
    };
    credito(QStringLiteral("80,00"), QStringLiteral("ADIANTAMENTO"));
    f->btAdd5->click();
    // The amount is typed with a minus on the withdrawing button. It must still count once as a
    // withdrawal: 80 - 50 = 30, whereas turning the sign twice would give 130.
    credito(QStringLiteral("-50,00"), QStringLiteral("USO"));
    f->btDel5->click();
    EXPECT_DOUBLE_EQ(db().scalar("select saldocredito from pessoa where idpessoa = 1").toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(db().scalar("select valor from pessoa_credito_hist where historico = 'USO'").toDouble(), -50.0);
    EXPECT_EQ(f->lblsaldo->text(), QStringLiteral("R$ 30,00"));
    EXPECT_EQ(f->lblqtdcredito->text(), QStringLiteral("2"));
    // saving the person afterwards keeps the balance the routine set
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Gravado com sucesso!"});
    EXPECT_DOUBLE_EQ(db().scalar("select saldocredito from pessoa where idpessoa = 1").toDouble(), 30.0);
}

TEST_F(PessoaTest, CompanyParametersDemandClientDataOfNaturalPersonsOnly)
{
    db().exec("UPDATE empresa_parametro SET cadcli_obrigatoriosexo = 1, cadcli_obrigatoriotel = 1 WHERE idempresa = 1");
    // The session holds the company row in memory, so the changed parameters count once it is read
    // again.
    dm_global->q_sessao_empresa->Refresh();
    f->btNovo->click();
    Campo("razaosocial").SetAsString(QStringLiteral("PADARIA PÃO BOM LTDA"));
    Campo("nomefantasia").SetAsString(QStringLiteral("PÃO BOM"));
    // Replaces the G a new record starts with; tipopessoa is still F, so the demands apply despite
    // the company name.
    Campo("pessoa_clientefornecedor").SetAsString(QStringLiteral("C"));
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Necessário informar o número de telefone !"});
    Campo("telefone1").SetAsString(QStringLiteral("1130000000"));
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Necessário informar o sexo !"});
    // The refusal also brings up the page that holds the missing field.
    EXPECT_EQ(f->pg_detalhe->currentWidget(), f->tab1_complemento);
    // As a legal person the record is no longer asked for sexo, and the save gets as far as the
    // state registration.
    Campo("tipopessoa").SetAsString(QStringLiteral("J"));
    // The last digit follows from the eleven before it: weighted 3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2
    // they add up to 125, remainder 4 by 11. So an ending in 5 is refused and 4 passes.
    Campo("inscestadual").SetAsString(QStringLiteral("110042490115"));
    // The state that picks the checking rule comes from the municipality, which belongs to SP as
    // the message shows.
    Campo("ende1_idmunicipio").SetAsInteger(1);
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Inscrição Estadual inválida para a UF SP !"});
    Campo("inscestadual").SetAsString(QStringLiteral("110042490114"));
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Gravado com sucesso!"});
}

TEST_F(PessoaTest, PickerReturnsKeyNameAndDocument)
{
    // The picker builds its own form, so the fixture's one is dropped first.
    f.reset();
    Tfrmpessoa::REGISTRAR();
    // Set to 0 so that the 1 found inside the handler must come from opening window 26.
    dm_cadastro->OPCAO_PESSOA = 0;
    answerer->OnModal([](QWidget *w) {
        auto *p = dynamic_cast<Tfrmpessoa *>(w);
        EXPECT_TRUE(p->PMODOBUSCA);
        EXPECT_EQ(dm_cadastro->OPCAO_PESSOA, 1);
        dm_cadastro->PESQPADRAO(p->Principal(), QStringLiteral("MARIA"), QString());
        return int(mrOk);
    });
    QString chave, nome, documento;
    EXPECT_TRUE(dm_controle->ABRIRJANELA2(26, true, QString(), chave, nome, documento));
    EXPECT_EQ(chave, QStringLiteral("1"));
    // The name handed back is nomefantasia, not the razaosocial MARIA SOUZA.
    EXPECT_EQ(nome, QStringLiteral("MARIA"));
    EXPECT_EQ(documento, QStringLiteral("52998224725"));
}

TEST_F(PessoaTest, CreditAndPurchaseGridsExportAsSpreadsheets)
{
    QStringList pedidos;
    // Takes the place of the real export and records grid, format and option, so no spreadsheet is
    // written.
    TFrmCadastro::EXPORTRXGRID = [&](TDBGrid *g, const QString &formato, int opcao) {
        pedidos << g->objectName() + ':' + formato + ':' + QString::number(opcao);
    };
    f->btexpplanilha5->click();
    f->btexpplanilha4->click();
    // The hook is static and refers to the local list, so it has to be cleared before this test
    // ends.
    TFrmCadastro::EXPORTRXGRID = nullptr;
    EXPECT_EQ(pedidos, (QStringList{"grid_credito:xls:1", "grid_compras:xls:1"}));
}
