#pragma once
// The terminal's mail component as the fiscal component sees it: a fiscal message becomes an
// HTML mail with its plain alternative and attachments, sent by the mail component.
#include "dfe/componente/qzmaillink.h"

class TQzMail;

class TQzMailDFe : public TQzMailLink {
public:
    explicit TQzMailDFe(TQzMail &mail) : m_mail(mail) {}

    // Raises the mail component's error when the message is not accepted.
    void ENVIAR(const TQzMensagemDFe &mensagem) override;

private:
    TQzMail &m_mail;
};
