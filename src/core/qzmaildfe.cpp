/*
 * Copies a fiscal message into the mail component it was given and sends it, clearing the
 * recipients and attachments of the previous message first.
 */
#include "core/qzmaildfe.h"

#include "platform/qzmail.h"

void TQzMailDFe::ENVIAR(const TQzMensagemDFe &mensagem)
{
    m_mail.Clear();
    m_mail.AddAddress(mensagem.Para);
    m_mail.Subject = mensagem.Assunto;
    m_mail.IsHTML = true;
    m_mail.Body = mensagem.Corpo;
    m_mail.AltBody = mensagem.CorpoTexto;
    m_mail.ClearAttachments();
    // The generated attachment goes in only under a name; without one its bytes are left out.
    if (!mensagem.NomeAnexo.isEmpty())
        m_mail.AddAttachment(mensagem.DadosAnexo, mensagem.NomeAnexo);
    for (const QString &arquivo : mensagem.Anexos)
        m_mail.AddAttachmentFile(arquivo);
    for (const QString &a : mensagem.CC)
        m_mail.AddCC(a);
    for (const QString &a : mensagem.CCO)
        m_mail.AddBCC(a);
    for (const QString &a : mensagem.ResponderPara)
        m_mail.AddReplyTo(a);
    m_mail.Send();
}
