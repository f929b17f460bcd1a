/*
 * Builds the page that shows a text read-only, with coloured XML and numbered lines, and lets the
 * user save or copy it. The editor keeps a strip free at the left of its viewport, and a child
 * widget there hands its painting back to the editor, which knows where the lines stand. A
 * highlighter attached to the editor's document colours the text as it is set. The buttons lead to
 * the save and copy methods or to the dialog's own close action.
 */
#include "pdv/dialogs/paginaxml.h"

#include "core/dm_global.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"

#include <QFileInfo>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Tags, attribute names and values, and comments in their own colours.
class TRealceXml : public QSyntaxHighlighter {
public:
    // The highlighter is handed the document as its parent, so it lives and dies with it and needs
    // no pointer kept.
    explicit TRealceXml(QTextDocument *doc)
        : QSyntaxHighlighter(doc)
    {
        m_tag.setForeground(QColor(0x00, 0x00, 0xa0));
        m_tag.setFontWeight(QFont::Bold);
        m_atributo.setForeground(QColor(0xa0, 0x00, 0x00));
        m_valor.setForeground(QColor(0x00, 0x80, 0x00));
        m_comentario.setForeground(Qt::gray);
    }

protected:
    // Qt calls this for one line of text at a time. The rules run in order and a later one
    // repaints what an earlier one coloured, so the comment rule must stay last: a tag inside a
    // comment then ends up grey.
    void highlightBlock(const QString &texto) override
    {
        static const QRegularExpression tag(QStringLiteral("</?[A-Za-z_][\\w:.-]*|/?>|<\\?xml|\\?>"));
        static const QRegularExpression atributo(QStringLiteral("\\s([A-Za-z_][\\w:.-]*)\\s*="));
        static const QRegularExpression valor(QStringLiteral("\"[^\"]*\""));
        static const QRegularExpression comentario(QStringLiteral("<!--.*-->"));
        // grupo chooses the part of the match to colour. For the text versao="4.00" after a space,
        // group 1 of the attribute rule is just versao, which leaves the space and the equals sign
        // plain.
        auto aplicar = [&](const QRegularExpression &re, const QTextCharFormat &f, int grupo) {
            for (auto it = re.globalMatch(texto); it.hasNext();) {
                const auto m = it.next();
                setFormat(int(m.capturedStart(grupo)), int(m.capturedLength(grupo)), f);
            }
        };
        aplicar(tag, m_tag, 0);
        aplicar(atributo, m_atributo, 1);
        aplicar(valor, m_valor, 0);
        aplicar(comentario, m_comentario, 0);
    }

private:
    QTextCharFormat m_tag, m_atributo, m_valor, m_comentario;
};

// A read-only editor with the line numbers in a margin at its left.
class TEditorXml : public QPlainTextEdit {
public:
    explicit TEditorXml(QWidget *parent)
        : QPlainTextEdit(parent)
        , m_margem(new Margem(this))
    {
        connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { ajustarMargem(); });
        // A non-zero dy means the text was scrolled, so the margin's pixels move by the same
        // amount; otherwise only the strip beside the changed area is repainted.
        connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &r, int dy) {
            if (dy)
                m_margem->scroll(0, dy);
            else
                m_margem->update(0, r.y(), m_margem->width(), r.height());
        });
        // blockCountChanged fires only on a change, so the first width has to be set by hand.
        ajustarMargem();
    }

protected:
    // The viewport margin merely leaves space free; the number strip has to be laid over it
    // whenever the editor changes size.
    void resizeEvent(QResizeEvent *e) override
    {
        QPlainTextEdit::resizeEvent(e);
        const QRect cr = contentsRect();
        m_margem->setGeometry(QRect(cr.left(), cr.top(), larguraMargem(), cr.height()));
    }

private:
    // Painting is passed to the editor because the block geometry functions are protected members
    // of QPlainTextEdit and cannot be called from this widget.
    class Margem : public QWidget {
    public:
        explicit Margem(TEditorXml *editor)
            : QWidget(editor)
            , m_editor(editor)
        {
        }

    protected:
        void paintEvent(QPaintEvent *e) override { m_editor->pintarMargem(e->rect()); }

    private:
        TEditorXml *m_editor;
    };

    // The width follows the digits of the last line number: 120 lines give 3 digits, so with
    // digits 7 pixels wide the strip takes 8 + 3 * 7 = 29 pixels.
    int larguraMargem() const
    {
        const int digitos = QString::number(qMax(1, blockCount())).size();
        return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digitos;
    }
    void ajustarMargem() { setViewportMargins(larguraMargem(), 0, 0, 0); }
    // Walks from the first visible line downwards, adding up the line heights, and stops below the
    // area to repaint, so the cost depends on the lines on screen and not on the length of the
    // document.
    void pintarMargem(const QRect &area)
    {
        QPainter p(m_margem);
        p.fillRect(area, QColor(0xf0, 0xf0, 0xf0));
        p.setPen(Qt::darkGray);
        QTextBlock bloco = firstVisibleBlock();
        int topo = int(blockBoundingGeometry(bloco).translated(contentOffset()).top());
        while (bloco.isValid() && topo <= area.bottom()) {
            const int altura = int(blockBoundingRect(bloco).height());
            if (bloco.isVisible())
                p.drawText(0, topo, m_margem->width() - 4, fontMetrics().height(), Qt::AlignRight,
                           QString::number(bloco.blockNumber() + 1));
            bloco = bloco.next();
            topo += altura;
        }
    }

    Margem *m_margem;
};

} // namespace

TPaginaXml::TPaginaXml(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *v = new QVBoxLayout(this);
    wbresposta = new TEditorXml(this);
    wbresposta->setObjectName(QStringLiteral("wbresposta"));
    wbresposta->setReadOnly(true);
    wbresposta->setLineWrapMode(QPlainTextEdit::NoWrap);
    wbresposta->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    new TRealceXml(wbresposta->document());
    v->addWidget(wbresposta, 1);
    auto *h = new QHBoxLayout;
    btSelecionar1 = new QPushButton(QStringLiteral("Salvar..."), this);
    btSelecionar1->setObjectName(QStringLiteral("btSelecionar1"));
    btSelecionar2 = new QPushButton(QStringLiteral("Copiar"), this);
    btSelecionar2->setObjectName(QStringLiteral("btSelecionar2"));
    btFechar3 = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar3->setObjectName(QStringLiteral("btFechar3"));
    h->addWidget(btSelecionar1);
    h->addWidget(btSelecionar2);
    h->addStretch();
    h->addWidget(btFechar3);
    v->addLayout(h);
    // Saving can throw, and an exception must not escape from a Qt slot, so this click runs under
    // TEventGuard.
    connect(btSelecionar1, &QPushButton::clicked, this, [this] { TEventGuard::Run([this] { btSelecionar1Click(); }); });
    connect(btSelecionar2, &QPushButton::clicked, this, [this] { btSelecionar2Click(); });
    connect(btFechar3, &QPushButton::clicked, this, [this] { Dialogo()->btFecharClick(); });
}

// The page brings its own close button, so the dialog's action panel is hidden while it shows.
void TPaginaXml::Mostrar()
{
    Dialogo()->pnl_acoes->hide();
    btFechar3->setFocus();
}

void TPaginaXml::btSelecionar1Click()
{
    QFileDialog *dlg = dm_global->SaveDialog1();
    dlg->selectFile(Dialogo()->DEFFILENAME);
    if (TModalRunner::ShowModal(dlg) != mrOk)
        return;
    const QStringList escolhidos = dlg->selectedFiles();
    const QString arquivo = escolhidos.isEmpty() ? QString() : escolhidos.first();
    // An empty choice or a folder ends the save quietly, with no file touched.
    if (arquivo.trimmed().isEmpty() || QFileInfo(arquivo).isDir())
        return;
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
    // leaves an existing file as it was. A write error is remembered and makes commit return
    // false, which is why the result of write is not tested.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo).toStdString());
    f.write(wbresposta->toPlainText().toUtf8());
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo).toStdString());
}

void TPaginaXml::btSelecionar2Click()
{
    wbresposta->selectAll();
    wbresposta->copy();
}
