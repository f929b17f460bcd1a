#pragma once
// What the fiscal component knows of a mail component: one message, handed over whole and sent
// at once. The mail component lives a layer up (the application's data module adapts it), so
// the fiscal stack needs no mail code of its own.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct TQzMensagemDFe {
    QString Para;
    QString Assunto;
    QStringList Corpo;       // HTML body lines
    QStringList CorpoTexto;  // the same text without markup
    QStringList CC;
    QStringList CCO;
    QStringList ResponderPara;
    QStringList Anexos;      // files
    QByteArray DadosAnexo;   // the document itself, attached under NomeAnexo
    QString NomeAnexo;
};

class TQzMailLink {
public:
    virtual ~TQzMailLink() = default;
    // Sends the message; raises on failure.
    virtual void ENVIAR(const TQzMensagemDFe &mensagem) = 0;
};
