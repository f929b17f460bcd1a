/*
 * Holds and sets up the fiscal document component QzNFe1, its mail and receipt printer companions,
 * and the queries for sales, numbering and fiscal events. The constructor gives the components
 * starting values, wires their callbacks and builds the queries. The configuration methods later
 * overwrite those values from the session's company row and the terminal's ini file, so dm_global
 * must be in place before they run. CONFIGURARCOMPONENTENF may run again to switch the one shared
 * QzNFe1 between document models. Progress comes back through QzNFe1StatusChange, which shows or
 * hides a status window.
 */
#include "core/dm_fiscal.h"

#include "core/chavesterminal.h"
#include "core/dm_global.h"
#include "core/frmstatus.h"
#include "core/funcoes.h"
#include "dfe/componente/qzdanfelink.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/query.h"
#include "platform/updatesql.h"

#include <QApplication>
#include <QDir>
#include <QFile>

Tdm_fiscal *dm_fiscal = nullptr;

namespace {

// Single source of the column names for both INSERT statements and the UPDATE of nf_evento, so a
// column added here reaches all three. The key idnf_evento is left out because the statements
// treat it differently.
const char *const kColunasNfEvento[] = {
    "idempresa", "dtevento", "idusuariocad", "tipo", "ano", "modelo", "serie", "seqini", "seqfim",
    "justificativa", "msgnf_ret", "protocolonf_ret", "statusnf_ret", "chavenf_ref", "lotenf_ref",
    "protocolonf_ref", "cpfcnpj_ref",
};

// The prefix turns the same list into names or parameters: an empty one gives "idempresa,
// dtevento, ...", a colon gives ":idempresa, :dtevento, ...". Both keep the array's order, which
// is what pairs columns with values in the INSERT.
QString listaColunas(const QString &prefixo)
{
    QStringList partes;
    for (const char *c : kColunasNfEvento)
        partes << prefixo + QString::fromLatin1(c);
    return partes.join(QStringLiteral(", "));
}

// A status without a text gives an empty string, which QzNFe1StatusChange takes as a sign to leave
// the status window as it is.
QString textoStatus(TSTATUSQZNFE status)
{
    switch (status) {
    case STNFESTATUSSERVICO: return QStringLiteral("Verificando Status do servico...");
    case STNFERECEPCAO: return QStringLiteral("Enviando dados da NFe...");
    case STNFERETRECEPCAO: return QStringLiteral("Recebendo dados da NFe...");
    case STNFECONSULTA: return QStringLiteral("Consultando NFe...");
    case STNFECANCELAMENTO: return QStringLiteral("Enviando cancelamento de NFe...");
    case STNFEINUTILIZACAO: return QStringLiteral("Enviando pedido de Inutilização...");
    case STNFERECIBO: return QStringLiteral("Consultando Recibo de Lote...");
    case STNFECADASTRO: return QStringLiteral("Consultando Cadastro...");
    case STNFEEMAIL: return QStringLiteral("Enviando Email...");
    case STNFECCE: return QStringLiteral("Enviando Carta de Correção...");
    case STNFEEVENTO: return QStringLiteral("Enviando Evento...");
    default: return {};
    }
}

// Waits and tries as the company writes them: below 1000 a number of seconds, else milliseconds.
unsigned milissegundos(int valor) { return unsigned(valor < 1000 ? valor * 1000 : valor); }

} // namespace

Tdm_fiscal::Tdm_fiscal(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_fiscal"));
    QzMail1.Attempts = 3;
    QzMail1.DefaultCharset = QStringLiteral("UTF-8");
    QzNFe1.SETMAIL(&QzMail1DFe);
    QzPosPrinter1.Modelo = ppEscPosEpson;
    QzPosPrinter1.EspacoEntreLinhas = 30;
    QzPosPrinter1.LinhasEntreCupons = 5;

    // Design values of the component before any set-up.
    TConfiguracoesNFe &c = QzNFe1.Configuracoes();
    // These are only starting points: CONFIGURARCOMPONENTENF replaces the emission form with the
    // ini value, 0 when the key is absent, and the layout version with the company's. The waits
    // stay in force when the company's columns are empty.
    c.Geral().FormaEmissao = teContingencia;
    c.Geral().VersaoDF = ve200;
    c.Geral().AtualizarXMLCancelado = true;
    c.Geral().VersaoQRCode = veqr000;
    c.WebServices().SETUF(QStringLiteral("SP"));
    c.WebServices().AguardarConsultaRet = 15000;
    c.WebServices().AjustaAguardaConsultaRet = true;
    c.WebServices().SETTIMEOUT(20000);
    c.WebServices().QuebradeLinha = QStringLiteral("|");
    // The first two callbacks capture this, so they are valid only as long as this module lives.
    QzNFe1.OnStatusChange = [this] { QzNFe1StatusChange(); };
    QzNFe1.OnGerarLog = [this](const QString &linha) { return QzNFe1GerarLog(linha); };
    // The authority's answer shown in a box when the settings ask to see it.
    QzNFe1.OnExibirMensagem = [](const QString &mensagem) { ShowMessage(mensagem); };

    criarConsultas();
    DataModuleCreate();
}

Tdm_fiscal::~Tdm_fiscal()
{
    // Takes the mail object back from the component before the members are destroyed, so that
    // QzNFe1 does not hold a pointer to an object that is already gone.
    QzNFe1.SETMAIL(nullptr);
    if (dm_fiscal == this)
        dm_fiscal = nullptr;
}

// Builds the query objects in code; nothing is opened here. Callers set the parameters and open
// them, except for the values filled in by the BeforeOpen handlers.
void Tdm_fiscal::criarConsultas()
{
    auto query = [this](const char *nome, const QString &sql) {
        auto *q = new TQuery(this);
        q->setObjectName(QString::fromLatin1(nome));
        // The connection is taken once, at construction. If dm_global does not exist yet the query
        // is left without one, so the global module has to be created before this one.
        q->SetConnection(dm_global ? dm_global->ZConnection1 : nullptr);
        q->SetSQL(sql);
        return q;
    };

    // Sale together with its company and municipality. The left joins keep the sale even when
    // either is missing, and emp_cpfcnpj gives the company's tax number a name of its own because
    // e.* and m.* may share column names. Sale 42 gets nrovenda 00042, and anonf is the year of
    // datanf, or of dtemissao while datanf is null.
    q_venda = query("q_venda", QStringLiteral(
        "select e.*, c.nomemunicipio, c.uf, c.ibge_codigo, LPAD(m.idmovimento,5,'0') as nrovenda, m.*,\n"
        "       year(nvl(m.datanf,m.dtemissao)) anonf, e.cpfcnpj as emp_cpfcnpj\n"
        "from movimento m\n"
        "left join empresa e on e.idempresa = m.idempresa\n"
        "left join municipio c on c.idmunicipio = e.idmunicipio\n"
        "where m.idmovimento = :idmovimento"));
    upd_venda = new TUpdateSQL(this);
    upd_venda->setObjectName(QStringLiteral("upd_venda"));
    // The select joins three tables, so the write is spelled out: it touches movimento alone, and
    // there only the fiscal result columns. A change to another field of q_venda is not stored
    // through this statement.
    upd_venda->SetModifySQL(QStringLiteral(
        "UPDATE movimento SET protocolonf = :protocolonf, chavenf = :chavenf, datanf = :datanf,\n"
        "  idnfmodelodoc = :idnfmodelodoc, recibonf = :recibonf, motivonf = :motivonf, statusnf = :statusnf,\n"
        "  msgnf = :msgnf, xmlnf = :xmlnf, contignf = :contignf, chavenf_ant = :chavenf_ant,\n"
        "  nrodocumento_ant = :nrodocumento_ant, statusnf_ant = :statusnf_ant\n"
        "WHERE movimento.idmovimento = :OLD_idmovimento"));
    q_venda->SetUpdateObject(upd_venda);

    // The item's tax rule: the newest active sales rule of the product for the company's state.
    q_venda_produto = query("q_venda_produto", QStringLiteral(
        "select mp.item as Prod_nItem, LPAD(p.idproduto,5,'0') as Prod_cProd, nvl(p.EAN,'SEM GTIN') as Prod_cEAN,\n"
        "       nvl(p.EAN,'SEM GTIN') as Prod_cEANTrib, substr(TRIM(p.descricao_curta),1,100) as Prod_xProd,\n"
        "       p.ncm as Prod_NCM, '' as Prod_EXTIPI, i.idcfop as Prod_CFOP,\n"
        "       nvl(u.unid_tributada, u.sigla_unidade) as Prod_uCom, nvl(u.unid_tributada, u.sigla_unidade) as Prod_uTrib,\n"
        "       mp.qtde as Prod_qCom, mp.qtde as Prod_qTrib, mp.preco as Prod_vUnCom, mp.preco as Prod_vUnTrib,\n"
        "       NVL(mp.subtotal,0) as Prod_vProd, mp.desconto as Prod_vDesc, p.cest as Prod_CEST,\n"
        "       0 as Prod_vOutro, 0 as Prod_vFrete, 0 as Prod_vSeg, mp.*, i.*\n"
        "from movimento_produto mp\n"
        "join movimento m on m.idmovimento = mp.idmovimento\n"
        "join produto p on p.idproduto = mp.idproduto\n"
        "left join est_unidade u on u.idest_unidade = p.idest_unidade\n"
        "left join imposto i on i.idimposto =\n"
        "  (select max(pi.idimposto) from produto_imposto pi\n"
        "   join imposto ii on ii.idimposto = pi.idimposto\n"
        "   join empresa e on e.idempresa = m.idempresa\n"
        "   join municipio c on c.idmunicipio = e.idmunicipio\n"
        "   where pi.idproduto = p.idproduto and ii.ativo = 1 and ii.operacao = 'S' and ii.uf = c.uf)\n"
        "where mp.idmovimento = :idmovimento\n"
        "order by mp.item"));
    q_venda_produto->SetReadOnly(true);

    q_pagamentos = query("q_pagamentos", QStringLiteral(
        "select l.*, fp.tipo_primitivo from fin_lancamento l\n"
        "join fin_formapagto fp on fp.idfin_formapagto = l.idfin_formapagto\n"
        "where l.idmovimento = :idmovimento\n"
        "order by l.idfin_lancamento"));
    q_pagamentos->SetReadOnly(true);

    // Gives one row per financial entry of the sale whose payment form has gerarnfe 0, so an empty
    // result means that the sale has no such entry.
    q_venda_formapagto_geranf = query("q_venda_formapagto_geranf", QStringLiteral(
        "select fp.* from fin_lancamento fl\n"
        "join fin_formapagto fp on fp.idfin_formapagto = fl.idfin_formapagto\n"
        "where fl.idmovimento = :idmovimento and fp.gerarnfe = 0"));
    q_venda_formapagto_geranf->SetReadOnly(true);

    // The next number comes from a database function instead of being worked out here. This query
    // and q_lote name their result proxseq, so both are read through the same field name.
    q_seq = query("q_seq", QStringLiteral(
        "select fn_seq_nf(:pidempresa, :pambiente, :plote, :pidmovimento, :pserie) as proxseq"));
    q_lote = query("q_lote", QStringLiteral("select fn_lote_nf(:pidempresa, :pambiente) as proxseq"));

    // Direct insert without idnf_evento, so the key has to come from the database. The insert of
    // upd_nf_evento further down does send the key of the edited row.
    q_ins_nf_evento = query("q_ins_nf_evento", QStringLiteral("INSERT INTO nf_evento (") + listaColunas({})
                                                   + QStringLiteral(") VALUES (") + listaColunas(QStringLiteral(":"))
                                                   + QLatin1Char(')'));

    // Newest events first. The inner nullif turns an empty nomered into null, so nmusuario falls
    // back to the full name both for an empty and for a null short name.
    q_nf_evento = query("q_nf_evento", QStringLiteral(
        "select e.*, nvl(nullif(u.nomered, ''), u.nome) as nmusuario\n"
        "from nf_evento e left join usuario u on u.idusuario = e.idusuariocad\n"
        "where e.idempresa = :idempresa and e.tipo = :tipo\n"
        "order by e.idnf_evento desc"));
    upd_nf_evento = new TUpdateSQL(this);
    upd_nf_evento->setObjectName(QStringLiteral("upd_nf_evento"));
    QStringList sets;
    // Builds the assignments of the UPDATE, such as "idempresa = :idempresa", from the shared
    // column list.
    for (const char *c : kColunasNfEvento)
        sets << QString::fromLatin1(c) + QStringLiteral(" = :") + QString::fromLatin1(c);
    upd_nf_evento->SetInsertSQL(QStringLiteral("INSERT INTO nf_evento (idnf_evento, ") + listaColunas({})
                                + QStringLiteral(") VALUES (:idnf_evento, ") + listaColunas(QStringLiteral(":"))
                                + QLatin1Char(')'));
    // The row is found by OLD_idnf_evento, the key as it was read, so it is still found when the
    // edit changes the key itself.
    upd_nf_evento->SetModifySQL(QStringLiteral("UPDATE nf_evento SET idnf_evento = :idnf_evento, ")
                                + sets.join(QStringLiteral(", "))
                                + QStringLiteral(" WHERE idnf_evento = :OLD_idnf_evento"));
    upd_nf_evento->SetDeleteSQL(QStringLiteral("DELETE FROM nf_evento WHERE idnf_evento = :OLD_idnf_evento"));
    q_nf_evento->SetUpdateObject(upd_nf_evento);
    q_nf_evento->BeforeOpen = [this](TDataSet &ds) { q_nf_eventoBeforeOpen(ds); };
    q_nf_evento->AfterInsert = [this](TDataSet &ds) { q_nf_eventoAfterInsert(ds); };

    // Finds stored number ranges that overlap the requested one. With 10 to 20 stored, asking for
    // 15 to 25 matches because 15 lies inside; 5 to 30 matches through the last two tests, which
    // catch a request enclosing the stored range; 21 to 25 gives no row. Ranges count only within
    // the same company, model and series.
    q_cons_seq = query("q_cons_seq", QStringLiteral(
        "select 1 from nf_evento where idempresa = :idempresa and modelo = :modelo and serie = :serie\n"
        "and (:seqini between seqini and seqfim or :seqfim between seqini and seqfim\n"
        "     or seqini between :seqini and :seqfim or seqfim between :seqini and :seqfim)"));
    q_cons_seq->BeforeOpen = [this](TDataSet &ds) { q_cons_seqBeforeOpen(ds); };
}

void Tdm_fiscal::q_nf_eventoBeforeOpen(TDataSet &)
{
    // Set at each opening, so the list follows the company of the current session; tipo is still
    // the caller's to fill.
    q_nf_evento->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
}

void Tdm_fiscal::q_nf_eventoAfterInsert(TDataSet &)
{
    // Stamps a new row with the session's company and user. The company matters most: without it
    // the row would not come back when q_nf_evento filters by idempresa.
    q_nf_evento->FieldByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    q_nf_evento->FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global->PIDUSUARIO);
}

void Tdm_fiscal::q_cons_seqBeforeOpen(TDataSet &)
{
    // The caller supplies modelo, serie, seqini and seqfim; the company is filled in here, so it
    // cannot be forgotten.
    q_cons_seq->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
}

void Tdm_fiscal::CARREGACONFIGURACAOINICALFISCAL()
{
    TIniFile ini(dm_global->FILECONFIG);
    // Must come before the set-up, which opens the same ini file again and reads the terminal's
    // keys from it.
    COMPLETARCHAVESTERMINAL(ini);
    CONFIGURARCOMPONENTESFISCAIS();
}

namespace {

// Gives the session's company row to the set-up methods. A pending edit is posted first, so the
// set-up works on a stored row. The query is reopened for PIDEMPRESA only when it is closed or
// empty; an open row is used as it stands.
TQuery &empresaSessao()
{
    TQuery *emp = dm_global->q_sessao_empresa;
    if (emp->Editing())
        emp->Post();
    if (!emp->Active() || emp->IsEmpty()) {
        emp->Close();
        emp->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
        emp->Open();
    }
    return *emp;
}

} // namespace

// Full set-up: receipt printer, then QzNFe1 for model 1 (NFC-e), then the mail account. Code that
// needs NF-e has to call CONFIGURARCOMPONENTENF with another number afterwards.
void Tdm_fiscal::CONFIGURARCOMPONENTESFISCAIS()
{
    TQuery &emp = empresaSessao();
    CONFIGURARPOSPRINTER();
    CONFIGURARCOMPONENTENF(1);

    auto campo = [&emp](const char *nome) { return emp.FieldByName(QString::fromLatin1(nome)).AsString(); };
    const int sslType = TIniFile(dm_global->FILECONFIG).ReadInteger(QStringLiteral("Geral"), QStringLiteral("SSLType"), 5);
    // Mail: the company's account; its password is kept in the stored-secret form.
    QzMail1.From = campo("email_from");
    QzMail1.FromName = campo("nomefantasia");
    QzMail1.Host = campo("email_host");
    QzMail1.Port = campo("email_port");
    QzMail1.Username = campo("email_user");
    QzMail1.Password = LERSEGREDO(campo("email_pass"));
    QzMail1.SetSSL = emp.FieldByName(QStringLiteral("email_ssl")).AsInteger() == 1;
    QzMail1.SetTLS = emp.FieldByName(QStringLiteral("email_tls")).AsInteger() == 1;
    QzMail1.ReadingConfirmation = false;
    QzMail1.UseThread = false;
    QzMail1.SSLType = sslType;
}

// Rewrites the settings of the shared QzNFe1 from the company row and the ini file. pModeloDF 1
// means NFC-e and any other value NF-e; the choice affects the DANFE link and the document model,
// and stays in force until the next call.
void Tdm_fiscal::CONFIGURARCOMPONENTENF(int pModeloDF)
{
    TQuery &emp = empresaSessao();
    TIniFile ini(dm_global->FILECONFIG);
    auto campo = [&emp](const char *nome) { return emp.FieldByName(QString::fromLatin1(nome)).AsString(); };
    auto inteiro = [&emp](const char *nome) { return emp.FieldByName(QString::fromLatin1(nome)).AsInteger(); };
    auto lerInt = [&ini](const char *secao, const char *chave, int padrao) {
        return ini.ReadInteger(QString::fromLatin1(secao), QString::fromLatin1(chave), padrao);
    };
    // Flags are stored as integers: 0 is false and any other number true. The bool default passes
    // through lerInt as 0 or 1.
    auto lerBool = [&](const char *secao, const char *chave, bool padrao) { return lerInt(secao, chave, padrao) != 0; };
    auto lerStr = [&ini](const char *secao, const char *chave, const QString &padrao = {}) {
        return ini.ReadString(QString::fromLatin1(secao), QString::fromLatin1(chave), padrao);
    };
    TConfiguracoesNFe &conf = QzNFe1.Configuracoes();
    TCertificadosConf &cert = conf.Certificados();
    const QString pastaPrograma = QCoreApplication::applicationDirPath();

    // Certificate. From the company it is handed over in memory, never written to disk.
    switch (lerInt("Certificado", "Opcao", 0)) {
    // Certificate bytes from the company row. File and URL are emptied so that a source left by an
    // earlier set-up does not compete with them, and without bytes the password is emptied too.
    case 0: {
        const QByteArray pfx = emp.FieldByName(QStringLiteral("nf_certificado_arquivopfx")).AsBytes();
        cert.SETARQUIVOPFX({});
        cert.SETURLPFX({});
        cert.SETDADOSPFX(pfx);
        cert.SETSENHA(pfx.isEmpty() ? QString() : LERSEGREDOCOLUNA(campo("nf_certificado_senha")));
        break;
    }
    // Certificate named by a URL, with a fixed local file beside the program. The in-memory bytes
    // are cleared, and the password comes from its own column, not the one used in case 0.
    case 1:
        cert.SETDADOSPFX({});
        cert.SETURLPFX(campo("nf_certificado_urlpfx"));
        cert.SETARQUIVOPFX(QDir(pastaPrograma).filePath(QStringLiteral("Certificado/CertificadoUrl.pfx")));
        cert.SETSENHA(LERSEGREDOCOLUNA(campo("nf_certificado_senhaurl")));
        break;
    // Any other number takes a file path from this terminal's ini. The password is replaced only
    // when the ini holds one; otherwise the component keeps the password it already had.
    default: {
        cert.SETDADOSPFX({});
        cert.SETURLPFX({});
        cert.SETARQUIVOPFX(lerStr("Certificado", "Caminho"));
        const QString senha = LERSEGREDOINI(ini, QStringLiteral("Certificado"), QStringLiteral("SenhaLocal"));
        if (!senha.isEmpty())
            cert.SETSENHA(senha);
    }
    }
    cert.SETNUMEROSERIE(lerStr("Certificado", "NumSerie"));
    // The authorities' chain: the bundle the installation brings, or the one this terminal names.
    const QString cadeia = lerStr("Certificado", "ArquivoCA");
    if (!cadeia.isEmpty())
        cert.SETARQUIVOCA(cadeia);

    // DANFE link: the A4 report for NF-e, the kind the settings choose for NFC-e.
    if (pModeloDF != 1)
        QzNFe1.SETDANFE(QzNFeDANFeRL1);
    else
        switch (lerInt("DANFE", "TipoDANFCE", 0)) {
        // Another number leaves the DANFE link as it was, which after an NF-e set-up is still the
        // A4 report.
        case 0: QzNFe1.SETDANFE(QzNFeDANFCeFortes1); break;
        case 1: QzNFe1.SETDANFE(QzNFeDANFeESCPOS1); break;
        case 2: QzNFe1.SETDANFE(QzNFeDANFCeFortesA41); break;
        default: break;
        }

    // Drops a certificate loaded under the earlier settings, so that it does not stay in use after
    // its source has changed.
    QzNFe1.SSL().DESCARREGARCERTIFICADO();

    TGeralConfNFe &g = conf.Geral();
    g.SETSSLLIB(TSSLLib(lerInt("Certificado", "SSLLib", 0)));
    g.SETSSLCRYPTLIB(TSSLCryptLib(lerInt("Certificado", "CryptLib", 0)));
    g.SETSSLHTTPLIB(TSSLHttpLib(lerInt("Certificado", "HttpLib", 0)));
    g.SETSSLXMLSIGNLIB(TSSLXmlSignLib(lerInt("Certificado", "XmlSignLib", 0)));
    g.AtualizarXMLCancelado = lerBool("Geral", "AtualizarXML", true);
    g.Salvar = lerBool("Geral", "Salvar", true);
    g.ExibirErroSchema = lerBool("Geral", "ExibirErroSchema", true);
    g.RetirarAcentos = lerBool("Geral", "RetirarAcentos", true);
    g.SETFORMATOALERTA(lerStr("Geral", "FormatoAlerta", QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.")));
    g.FormaEmissao = TqzTipoEmissao(lerInt("Geral", "FormaEmissao", 0));
    g.SETMODELODF(pModeloDF == 1 ? moNFCe : moNFe);
    // The stored number is forced into 0 to 3 before the cast, so 7 becomes 3 and -1 becomes 0.
    g.VersaoDF = TqzVersaoDF(qBound(0, inteiro("nfce_versaodf"), 3));
    // Mapped case by case; a number outside 0 to 2 keeps the version set before.
    switch (inteiro("nfce_versaoqrcode")) {
    case 0: g.VersaoQRCode = veqr000; break;
    case 1: g.VersaoQRCode = veqr100; break;
    case 2: g.VersaoQRCode = veqr200; break;
    default: break;
    }
    // Only 1 selects production; any other value means the test environment. The CSC, its
    // identifier and ws.Ambiente all hang on this one flag, so they cannot come from different
    // environments.
    const bool producao = inteiro("nf_webservice_ambiente") == 1;
    g.SETIDCSC(campo(producao ? "nfce_idcsc" : "nfce_idcsch"));
    g.SETCSC(LERSEGREDOCOLUNA(campo(producao ? "nfce_csc" : "nfce_csch")));

    TWebServicesConf &ws = conf.WebServices();
    ws.SETUF(campo("uf"));
    ws.Ambiente = producao ? taProducao : taHomologacao;
    ws.Visualizar = inteiro("nf_ws_visualizarmsg") == 1;
    ws.Salvar = inteiro("nf_ws_salvarsoap") == 1;
    ws.AjustaAguardaConsultaRet = inteiro("nf_ws_ajustaraut") == 1;
    // An empty column keeps the value already in the component, which is why the text is tested
    // before the number is read. A stored 15 becomes 15000 ms, while 1000 stays 1000. The interval
    // below follows the same rule; the number of attempts is not converted.
    if (!campo("nf_ws_aguardar").isEmpty())
        ws.AguardarConsultaRet = milissegundos(inteiro("nf_ws_aguardar"));
    if (!campo("nf_ws_tentativas").isEmpty())
        ws.SETTENTATIVAS(inteiro("nf_ws_tentativas"));
    if (!campo("nf_ws_intervalo").isEmpty())
        ws.SETINTERVALOTENTATIVAS(milissegundos(inteiro("nf_ws_intervalo")));
    // Passed on as stored: unlike the two waits above, it does not go through milissegundos and
    // has no test for an empty column.
    ws.SETTIMEOUT(inteiro("nf_ws_timeout"));
    ws.SETPROXYHOST(lerStr("Proxy", "Host"));
    ws.SETPROXYPORT(lerStr("Proxy", "Porta"));
    ws.SETPROXYUSER(lerStr("Proxy", "User"));
    const QString proxyPass = LERSEGREDOINI(ini, QStringLiteral("Proxy"), QStringLiteral("Pass"));
    // A missing password leaves the earlier one in place, whereas host, port and user are
    // overwritten even with empty text.
    if (!proxyPass.isEmpty())
        ws.SETPROXYPASS(proxyPass);

    QzNFe1.SSL().SSLType = TSSLType(lerInt("Geral", "SSLType", 5));

    TArquivosConfNFe &arq = conf.Arquivos();
    arq.Salvar = lerBool("Arquivos", "Salvar", false);
    // The separation flags have to be set before GetPathNFe is called below, because the documents
    // folder is derived from them.
    arq.SETSEPARARPORMES(lerBool("Arquivos", "PastaMensal", false));
    arq.AdicionarLiteral = lerBool("Arquivos", "AddLiteral", false);
    arq.EmissaoPathNFe = lerBool("Arquivos", "EmissaoPathNFe", false);
    arq.SalvarEvento = lerBool("Arquivos", "SalvarPathEvento", false);
    arq.SepararPorCNPJ = lerBool("Arquivos", "SepararPorCNPJ", false);
    arq.SepararPorModelo = lerBool("Arquivos", "SepararPorModelo", false);
    // The installation keeps every layout's schemas in one folder beside the program.
    arq.SETPATHSCHEMAS(lerStr("Geral", "PathSchemas", QDir(pastaPrograma).filePath(QStringLiteral("Schemas"))));
    arq.PathNFe = lerStr("Arquivos", "PathNFe");
    arq.PathInu = lerStr("Arquivos", "PathInu");
    arq.PathEvento = lerStr("Arquivos", "PathEvento");
    // The documents folder is computed from the configured base each time, so a separation flag
    // never stacks its folder parts over an earlier set-up's result.
    if (m_pathSalvarBase.isEmpty())
        m_pathSalvarBase = arq.PathSalvar();
    arq.SETPATHSALVAR(m_pathSalvarBase);
    // Two steps on purpose: the line above puts the plain base back, then GetPathNFe derives the
    // folder from it and the result becomes the save path.
    arq.SETPATHSALVAR(arq.GetPathNFe());

    if (TQzDANFeLink *danfe = QzNFe1.DANFE()) {
        // The stored number is shifted up by one to reach the enumeration and then limited to its
        // range: 0 becomes 1, -1 becomes 0, and anything too high becomes tiMsgEletronica.
        danfe->SETTIPODANFE(TqzTipoImpressao(qBound(0, lerInt("DANFE", "Tipo", 0) + 1, int(tiMsgEletronica))));
        const QString logo = lerStr("DANFE", "LogoMarca");
        QFile arquivoLogo(logo);
        // If the setting names a readable file, its content is passed as Base64 text. Otherwise
        // the setting itself is passed on unchanged, which also covers an empty one.
        danfe->SETLOGO(!logo.isEmpty() && arquivoLogo.open(QIODevice::ReadOnly) ? QString::fromLatin1(arquivoLogo.readAll().toBase64())
                                                                                  : logo);
        // Uses the folder just derived above, so this block has to stay after the path set-up.
        danfe->SETPATHPDF(arq.PathSalvar());
        danfe->SETMARGEMDIREITA(7);
        danfe->SETMARGEMESQUERDA(7);
        danfe->SETMARGEMSUPERIOR(5);
        danfe->SETMARGEMINFERIOR(5);
    }
}

void Tdm_fiscal::CONFIGURARPOSPRINTER()
{
    TQzPosPrinter &p = QzPosPrinter1;
    // The printer is deactivated before its model and port change, so each caller has to activate
    // it again afterwards.
    p.Desativar();
    TIniFile ini(dm_global->FILECONFIG);
    const QString s = QStringLiteral("PosPrinter");
    // The current value serves as the default here and in most lines below, so a missing key
    // changes nothing. Paper cutting is the exception: without its key it is switched on.
    p.Modelo = TQzPosPrinterModelo(ini.ReadInteger(s, QStringLiteral("Modelo"), p.Modelo));
    p.PaginaDeCodigo = TQzPosPaginaCodigo(ini.ReadInteger(s, QStringLiteral("PaginaDeCodigo"), p.PaginaDeCodigo));
    p.SetPorta(ini.ReadString(s, QStringLiteral("Porta"), p.Porta()));
    p.Colunas = ini.ReadInteger(s, QStringLiteral("Colunas"), p.Colunas);
    p.LinhasEntreCupons = ini.ReadInteger(s, QStringLiteral("LinhasEntreCupons"), p.LinhasEntreCupons);
    p.CortaPapel = ini.ReadInteger(s, QStringLiteral("CortarPapel"), 1) != 0;
    p.EspacoEntreLinhas = ini.ReadInteger(s, QStringLiteral("EspacoLinhas"), p.EspacoEntreLinhas);
}

// Reloads the settings before activating, so a changed ini file takes effect on the next print. An
// empty port is reported with an exception here.
void Tdm_fiscal::ATIVARPOSPRINTER()
{
    CONFIGURARPOSPRINTER();
    if (QzPosPrinter1.Porta().isEmpty())
        throw EQzDFeException(QStringLiteral("Porta não definida"));
    QzPosPrinter1.Ativar();
}

// Same steps as ATIVARPOSPRINTER but without its port check, so an empty port goes straight to
// Ativar.
void Tdm_fiscal::PREPARARIMPRESSAO()
{
    CONFIGURARPOSPRINTER();
    QzPosPrinter1.Ativar();
}

// Called by QzNFe1 whenever its status changes. Idle hides the window; any status with a text
// shows it; one without a text leaves the window alone.
void Tdm_fiscal::QzNFe1StatusChange()
{
    const TSTATUSQZNFE status = QzNFe1.Status();
    if (status == STIDLE) {
        if (m_frmStatus)
            m_frmStatus->hide();
    } else {
        const QString texto = textoStatus(status);
        // Widgets need a QApplication. The cast gives null under a plain QCoreApplication, and
        // then no window is created.
        if (!texto.isEmpty() && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            // Created on first need and kept, so the changes of status during one request reuse
            // the same window.
            if (!m_frmStatus)
                m_frmStatus = std::make_unique<TfrmStatus>();
            m_frmStatus->Mostrar(texto);
        }
    }
    // Lets the window repaint while the request keeps this thread busy. Clicks and keys are held
    // back until the normal event loop runs again, so the user cannot start another operation in
    // the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
