#include "src/host/DatabaseRoutines.h"

#include "platform/app/Exception.h"
#include "platform/data/TempQuery.h"

#include <charconv>

namespace fin080 {
namespace {

// A single with its own precision: 0.1 and not 0.100000001490116.
double numero(const Variant& v) {
    if (v.type() != Variant::varSingle) return v.toDouble();
    char digits[32];
    const char* end = std::to_chars(digits, digits + sizeof digits, float(v.toDouble())).ptr;
    double shortest = 0;
    std::from_chars(digits, end, shortest);
    return shortest;
}

}  // namespace

using korva::data::TempQuery;

QString DatabaseRoutines::NomeEmpresa(double codigoEmpresa) {
    if (codigoEmpresa <= 0) return QStringLiteral("<Todas>");
    TempQuery q;
    q->setSqlText(QStringLiteral("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q->paramByName("empresa").setAsFloat(codigoEmpresa);
    q->open();
    QString nome = q->eof() ? QString() : q->fieldByName("NOME").asString();
    // Only the plain letters a to z become capitals; accented letters stay as they are.
    for (QChar& c : nome)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
    return nome;
}

std::unique_ptr<QImage> DatabaseRoutines::LogotipoEmpresa() {
    try {
        TempQuery q;
        q->setSql({QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"),
                   QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")});
        q->open();
        if (q->eof() || q->fieldByName("LOGOTIPO").isNull()) return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(q->fieldByName("LOGOTIPO").asBytes()) || image->isNull()) return nullptr;
        return image;
    } catch (...) {
        return nullptr;  // no logo is never an error of the report
    }
}

Variant DatabaseRoutines::EmpresaAtual() {
    TempQuery q;
    q->setSqlText(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    q->open();
    return Variant::integer(q->eof() ? 0 : q->fieldByName("EMPRESA").asInteger());
}

double DatabaseRoutines::DataHoraServidor() {
    TempQuery q;
    q->setSqlText(QStringLiteral("select SYSDATE \"Data\" from DUAL"));
    q->open();
    const double value = q->fieldByName("Data").asDateTime();
    q->close();
    return value;
}

void DatabaseRoutines::ApagaClausulaIn(int chave) {
    TempQuery q;
    q->setSqlText(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q->paramByName("Chave").setAsInteger(chave);
    q->execSql();
}

void DatabaseRoutines::GravaClausulaIn(int chave, const Variant& dado) {
    QString coluna;
    switch (dado.type()) {
    case Variant::varSmallint:
    case Variant::varInteger:
    case Variant::varSingle:
    case Variant::varDouble:
    case Variant::varCurrency:
    case Variant::varByte: coluna = QStringLiteral("NUMERO ) "); break;
    case Variant::varDate: coluna = QStringLiteral("DATA )"); break;
    case Variant::varString:
    case Variant::varUString: coluna = QStringLiteral("CARACTER ) "); break;
    default: throw korva::app::Exception(QStringLiteral("Tipo de dado inválido!"));
    }
    TempQuery q;
    q->setSql({QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , "), coluna, QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q->paramByName("CHAVE").setAsInteger(chave);
    // Bound as the column's type: a server does not read a number or a date from
    // the workstation's text of it.
    korva::data::Param& dados = q->paramByName("DADOS");
    if (coluna.startsWith(QLatin1String("NUMERO"))) dados.setAsFloat(numero(dado));
    else if (coluna.startsWith(QLatin1String("DATA"))) dados.setAsDate(dado.toDouble());
    else dados.setAsString(dado.toText());
    q->execSql();
}

}  // namespace fin080
