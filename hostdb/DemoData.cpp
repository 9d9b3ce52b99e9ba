#include "hostdb/DemoData.h"

#include "hostdb/BulkInsert.h"
#include "hostdb/DayCount.h"
#include "hostdb/Passwords.h"
#include "hostdb/Schema.h"
#include "hostdb/Statement.h"
#include "platform/app/DatabaseError.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hostdb {
namespace {

// xoshiro256** seeded through splitmix64: fixed arithmetic, so the same seed
// gives the same data on every machine and compiler.
class Random {
public:
    explicit Random(std::uint64_t seed) {
        for (auto& s : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }
    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    // Uniform in [0, n).
    std::int64_t below(std::int64_t n) {
        return n <= 1 ? 0 : std::int64_t((unsigned __int128)next() * std::uint64_t(n) >> 64);
    }
    // Uniform in [lo, hi].
    std::int64_t range(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& v) { return v[size_t(below(std::int64_t(v.size())))]; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

using Insert = BulkInsert;
using Null = BulkInsert::Null;

double money(std::int64_t cents) { return double(cents) / 100.0; }

// Splits an amount in cents into n positive parts.
std::vector<std::int64_t> split(Random& r, std::int64_t cents, int n) {
    std::vector<std::int64_t> parts;
    std::int64_t left = cents;
    for (int i = 0; i < n - 1 && left > 1; ++i) {
        const std::int64_t p = std::max<std::int64_t>(1, r.range(left / 5, left * 3 / 5));
        parts.push_back(p);
        left -= p;
    }
    parts.push_back(left);
    return parts;
}

const std::vector<const char*> kCustomerKinds = {
    "Supermercado", "Mercearia", "Padaria", "Distribuidora", "Atacadão", "Empório", "Açougue", "Restaurante",
    "Lanchonete", "Comercial", "Armazém", "Panificadora", "Mercado", "Cantina", "Confeitaria"};
const std::vector<const char*> kNames = {
    "São José", "Boa Vista", "Santa Luzia", "Três Irmãos", "Conceição", "Paraná", "Goiás", "Araújo",
    "Gonçalves", "Ribeirão Preto", "Nossa Senhora Aparecida", "Jaraguá", "Itaúna", "Pôr do Sol", "Guaíba",
    "Açores", "Peçanha", "Brasília", "Maranhão", "Vitória", "Ipê Amarelo", "Ouro Fino", "Bela Vista", "Camboriú"};
const std::vector<const char*> kSuffixes = {"Ltda.", "S.A.", "ME", "EIRELI", "& Filhos Ltda.", "Comércio Ltda."};
const std::vector<const char*> kSupplierKinds = {
    "Indústria de Embalagens", "Transportadora", "Frigorífico", "Cooperativa Agrícola", "Metalúrgica",
    "Laticínios", "Serviços Contábeis", "Papelaria", "Química", "Moinho", "Engenharia", "Gráfica"};

QString companyName(Random& r, const std::vector<const char*>& kinds) {
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(r.pick(kinds)), QString::fromUtf8(r.pick(kNames)), QString::fromUtf8(r.pick(kSuffixes)));
}

// A small company logo, drawn at generation time.
QByteArray logo(int code) {
    QImage image(160, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor base = QColor::fromHsv((code * 97) % 360, 180, 200);
        QLinearGradient g(0, 0, 160, 64);
        g.setColorAt(0, base.lighter(150));
        g.setColorAt(1, base);
        p.setBrush(g);
        p.setPen(QPen(base.darker(150), 2));
        p.drawRoundedRect(QRectF(2, 2, 156, 60), 10, 10);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32, 32), 20, 20);
        p.setBrush(base.darker(130));
        for (int i = 0; i < code + 1; ++i) p.drawRect(QRectF(64 + i * 18, 40 - i * 6, 12, 14 + i * 6));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

struct Company {
    int code;
    const char* name;
    int weight;  // share of the documents, in percent
    bool hasLogo;
};

const std::vector<Company> kCompanies = {
    {1, "Korva Indústria e Comércio de Alimentos Ltda.", 50, true},
    {2, "Laticínios São João do Paraíso S.A.", 28, true},
    {3, "Distribuidora Açaí & Cia. Ltda.", 16, true},
    {4, "Agropecuária Três Corações Ltda.", 6, false},
};

const std::vector<std::pair<const char*, const char*>> kMessages = {
    {"ORA-00001", "Registro já cadastrado: a chave informada já existe."},
    {"ORA-00054", "O registro está bloqueado por outro usuário. Tente novamente em instantes."},
    {"ORA-00942", "Tabela ou visão inexistente. Verifique a instalação do sistema."},
    {"ORA-01017", "Usuário ou senha inválidos."},
    {"ORA-01400", "Campo obrigatório não preenchido."},
    {"ORA-01403", "Nenhum registro encontrado."},
    {"ORA-01722", "Número inválido."},
    {"ORA-02291", "Registro relacionado não encontrado (chave estrangeira)."},
    {"ORA-02292", "Não é possível excluir: existem registros dependentes."},
    {"ORA-12899", "Valor maior que o tamanho permitido para o campo."},
    {"ORA-20001", "Período contábil encerrado para a data informada."},
    {"ORA-20002", "Usuário sem permissão para a empresa selecionada."},
    {"ORA-20003", "Saldo insuficiente na conta corrente."},
};

class Generator {
public:
    Generator(const korva::data::DatabaseHandle& db, const DemoData::Options& o)
        : db_(db), o_(o), r_(o.seed), base_(dayCount(DemoData::baseDate())), scale_(std::max(1, o.scale)) {}

    void run() {
        companiesAndUsers();
        banksAndAccounts();
        customersAndSuppliers();
        accountMovements();
        receivables();
        cheques();
        payables();
        issuedCheques();
        unidentifiedCredits(150 * scale_);
        stock();
        orders();
    }

private:
    int company() {
        std::int64_t x = r_.below(100);
        for (const Company& c : kCompanies) {
            if (x < c.weight) return c.code;
            x -= c.weight;
        }
        return 1;
    }
    double day(std::int64_t offset) const { return base_ + double(offset); }
    std::int64_t bankAccount(int company) { return r_.pick(activeBanks_[company]); }

    // One bank movement; returns its key.
    std::int64_t movement(std::int64_t account, double date, const char* tipo, double valor, const char* especie,
                          const char* situacao, const QString& nominal, const QString& documento,
                          const QString& complemento) {
        const std::int64_t id = ++nextMovement_;
        mov_ << id << account << date << tipo << valor << especie << situacao << nominal << documento << complemento;
        mov_.row();
        return id;
    }

    void companiesAndUsers() {
        Insert empresa(db_, "KORVA_FIS.EMPRESA");
        for (const Company& c : kCompanies) {
            empresa << c.code << c.name;
            if (c.hasLogo) empresa << logo(c.code);
            else empresa << Null{};
            empresa.row();
        }
        Insert usuario(db_, "KORVA.USUARIO");
        Insert permitida(db_, "KORVA.USUARIO_EMPRESA");
        const std::map<QString, std::vector<int>> access = {
            {QStringLiteral("KORVA"), {1, 2, 3, 4}}, {QStringLiteral("ANA"), {1, 2}}, {QStringLiteral("JOAO"), {3}}};
        for (const auto& [user, companies] : access) {
            usuario << user << Passwords::hash(o_.userPassword);
            usuario.row();
            for (int c : companies) {
                permitida << user << c;
                permitida.row();
            }
        }
        Insert mensagem(db_, "KORVA.MENSAGEM_ERRO");
        for (const auto& [code, text] : kMessages) {
            mensagem << code << text;
            mensagem.row();
        }
    }

    void banksAndAccounts() {
        struct Bank { int code; const char* name; };
        const std::vector<Bank> banks = {{1, "Banco do Brasil S.A."}, {237, "Banco Bradesco S.A."},
                                         {341, "Itaú Unibanco S.A."}, {104, "Caixa Econômica Federal"},
                                         {33, "Banco Santander (Brasil) S.A."}, {756, "Banco Cooperativo Sicoob"}};
        Insert agencia(db_, "KORVA_FIN.AGENCIA");
        std::vector<std::int64_t> agencies;
        for (int i = 1; i <= 8 * scale_; ++i) {
            const Bank& b = banks[size_t(i - 1) % banks.size()];
            agencia << i << b.code << b.name << QStringLiteral("%1-%2").arg(r_.range(100, 9999)).arg(r_.range(0, 9));
            agencia.row();
            agencies.push_back(i);
        }
        Insert conta(db_, "KORVA_FIN.CONTA_CORRENTE");
        std::int64_t seq = 0;
        for (const Company& c : kCompanies) {
            // Cash: one active with an agency, one active without (kept by the
            // summary, absent from the account list), one inactive.
            for (int k = 0; k < 3; ++k) {
                const bool active = k < 2;
                conta << ++seq;
                if (k == 1) conta << Null{};
                else conta << r_.pick(agencies);
                conta << c.code << 1 << (active ? "S" : "N") << std::int64_t(c.code * 1000 + k) << Null{}
                      << QStringLiteral("Caixa %1 %2").arg(k == 0 ? QStringLiteral("Geral") : k == 1 ? QStringLiteral("Filial") : QStringLiteral("Antigo")).arg(c.code)
                      << money(r_.range(0, 500000));
                conta.row();
                accounts_.push_back(seq);
            }
            for (int k = 0; k < 3 * scale_ + 1; ++k) {
                const bool active = k % 4 != 3;
                conta << ++seq << r_.pick(agencies) << c.code << 0 << (active ? "S" : "N") << r_.range(10000, 999999);
                if (r_.chance(20)) conta << Null{};
                else conta << QString::number(r_.range(0, 9));
                conta << QStringLiteral("Conta Movimento %1").arg(k + 1) << money(r_.range(-2000000, 20000000));
                conta.row();
                accounts_.push_back(seq);
                if (active) activeBanks_[c.code].push_back(seq);
            }
        }
    }

    void customersAndSuppliers() {
        Insert cliente(db_, "KORVA_FIN.CLIENTE");
        customers_ = 400 * scale_;
        for (int i = 1; i <= customers_; ++i) {
            customerNames_.push_back(companyName(r_, kCustomerKinds));
            cliente << i << customerNames_.back();
            cliente.row();
        }
        Insert fornecedor(db_, "KORVA_MAT.FORNECEDOR");
        suppliers_ = 150 * scale_;
        for (int i = 1; i <= suppliers_; ++i) {
            supplierNames_.push_back(companyName(r_, kSupplierKinds));
            fornecedor << i << supplierNames_.back() << (r_.chance(40) ? "P" : "M");
            fornecedor.row();
        }
    }

    void accountMovements() {
        for (std::int64_t account : accounts_) {
            for (int i = 0; i < 60; ++i) {
                const bool credit = r_.chance(60);
                movement(account, day(r_.range(-540, 40)), credit ? "C" : "D", money(r_.range(1000, 800000)),
                         credit ? "DEP" : (r_.chance(50) ? "TAR" : "TRF"), "N", QString(),
                         QString::number(r_.range(1000, 99999)),
                         credit ? QStringLiteral("Depósito em conta") : QStringLiteral("Tarifa / transferência"));
            }
        }
    }

    // A receipt of a title; some come from an unidentified credit that the
    // receipt identifies.
    void receipt(std::int64_t title, int company, double date, std::int64_t cents, int customer) {
        std::int64_t mb;
        const bool fromCredit = r_.chance(3);
        if (fromCredit) {
            const std::int64_t creditCents = cents + r_.range(0, cents / 2);
            mb = movement(bankAccount(company), date, "C", money(creditCents), "CRI", "N", QString(),
                          QString::number(r_.range(100000, 999999)), QStringLiteral("Crédito não identificado"));
            credit(mb, customer, creditCents, date);
        } else {
            mb = movement(bankAccount(company), date, "C", money(cents), "REC", "N", customerNames_[size_t(customer - 1)],
                          QString::number(title), QStringLiteral("Recebimento de título"));
        }
        const std::int64_t id = ++nextReceipt_;
        recebimento_ << id << title << mb << date << money(cents);
        recebimento_.row();
        if (fromCredit) {
            identificado_ << id << nextCredit_;
            identificado_.row();
        }
    }

    std::int64_t credit(std::int64_t mb, int customer, std::int64_t cents, double date) {
        const std::int64_t id = ++nextCredit_;
        creditoIndef_ << id << mb;
        if (customer > 0) creditoIndef_ << customer;
        else creditoIndef_ << Null{};
        creditoIndef_ << (r_.chance(50) ? "A" : "I") << money(cents);
        const std::int64_t k = r_.below(100);
        if (k < 30) creditoIndef_ << date + double(r_.range(0, 60)) << Null{};
        else if (k < 36) creditoIndef_ << Null{} << "KORVA";
        else creditoIndef_ << Null{} << Null{};
        creditoIndef_.row();
        return id;
    }

    void receivables() {
        Insert titulo(db_, "KORVA_FIN.TITULO_RECEBER");
        Insert nota(db_, "KORVA_MAT.NOTA_SAIDA");
        Insert relacao(db_, "KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER");
        const std::int64_t count = std::int64_t(DemoData::kTitlesPerScale) * scale_;
        std::int64_t notes = 0;
        for (std::int64_t id = 1; id <= count; ++id) {
            const int emp = company();
            const int customer = int(r_.range(1, customers_));
            const std::int64_t emissao = r_.range(-540, 20);
            const std::int64_t vencimento = emissao + r_.range(10, 120);
            const std::int64_t cents = r_.range(5000, 2500000);
            std::optional<double> baixa;
            const char* situacao = "A";
            if (r_.chance(3)) {
                situacao = "C";
            } else {
                const int settled = vencimento < -30 ? 85 : vencimento < 0 ? 55 : 15;
                if (r_.chance(settled)) {
                    std::int64_t last = std::clamp<std::int64_t>(vencimento + r_.range(-15, 30), emissao + 1, 60);
                    if (r_.chance(2)) last = std::max<std::int64_t>(0, emissao + 1);  // settled on the base date
                    const auto parts = split(r_, cents, int(r_.range(1, 3)));
                    for (size_t p = 0; p < parts.size(); ++p) {
                        const std::int64_t when = p + 1 == parts.size() ? last : r_.range(emissao + 1, last);
                        receipt(id, emp, day(when), parts[p], customer);
                    }
                    baixa = day(last);
                    situacao = "B";
                } else if (r_.chance(25)) {
                    receipt(id, emp, day(std::min<std::int64_t>(r_.range(emissao + 1, emissao + 40), 60)),
                            cents * r_.range(10, 60) / 100, customer);
                }
            }
            titulo << id << emp << customer << QStringLiteral("%1/%2").arg(100000 + id).arg(r_.range(1, 6))
                   << situacao << day(emissao) << day(vencimento) << baixa << money(cents);
            titulo.row();
            if (r_.chance(30)) {
                const std::int64_t k = r_.below(100);
                nota << ++notes << (k < 5 ? "C" : k < 9 ? "R" : "N");
                nota.row();
                relacao << id << notes;
                relacao.row();
            }
        }
    }

    void cheques() {
        Insert cheque(db_, "KORVA_FIN.CHEQUE_PRE");
        for (int i = 0; i < 800 * scale_; ++i) {
            const int emp = company();
            const int customer = int(r_.range(1, customers_));
            const std::int64_t criacao = r_.range(-300, 10);
            const std::int64_t cents = r_.range(10000, 1500000);
            std::optional<double> baixa;
            const std::int64_t k = r_.below(100);
            const std::int64_t id = ++nextCheque_;
            if (k < 60) {
                std::int64_t last = std::min<std::int64_t>(criacao + r_.range(5, 90), 60);
                if (r_.chance(3)) last = std::max<std::int64_t>(0, criacao);  // settled on the base date
                const auto parts = split(r_, cents, int(r_.range(1, 2)));
                for (size_t p = 0; p < parts.size(); ++p)
                    chequeDeposit(id, emp, day(p + 1 == parts.size() ? last : r_.range(criacao, last)), parts[p]);
                baixa = day(last);
            } else if (k < 75) {
                chequeDeposit(id, emp, day(std::min<std::int64_t>(criacao + r_.range(1, 30), 60)),
                              cents * r_.range(20, 70) / 100);
            }
            cheque << id << emp << customer << r_.range(100, 999999) << day(criacao) << baixa << money(cents);
            cheque.row();
        }
    }

    void chequeDeposit(std::int64_t cheque, int company, double date, std::int64_t cents) {
        const std::int64_t mb = movement(bankAccount(company), date, "C", money(cents), "CHQ", "N", QString(),
                                         QString::number(cheque), QStringLiteral("Depósito de cheque pré-datado"));
        movCheque_ << cheque << mb << date << money(cents);
        movCheque_.row();
    }

    void payables() {
        Insert titulo(db_, "KORVA_FIN.TITULO_PAGAR");
        Insert pagamento(db_, "KORVA_FIN.PAGAMENTO_TITULO");
        Insert adiantamento(db_, "KORVA_FIN.ADIANTAMENTO_FORNECEDOR");
        Insert vencimento(db_, "KORVA_MAT.VENCIMENTOS_NOTA");
        std::int64_t advances = 0;
        for (std::int64_t id = 1; id <= 3000 * scale_; ++id) {
            const int emp = company();
            const int supplier = int(r_.range(1, suppliers_));
            const std::int64_t emissao = r_.range(-400, 15);
            const std::int64_t venc = emissao + r_.range(7, 150);
            const bool advance = r_.chance(6);
            // Most amounts in cents; a few carry a third decimal, as some
            // interest calculations leave them.
            const bool mills = r_.chance(3);
            const std::int64_t units = mills ? r_.range(10000, 9000000) : r_.range(1000, 900000);
            const double valor = mills ? double(units) / 1000.0 : money(units);
            const std::int64_t cents = mills ? units / 10 : units;
            const std::int64_t a = r_.below(100);
            const char* aprovacao = a < 88 ? "A" : a < 96 ? "P" : "R";
            std::optional<double> baixa;
            if (advance) {
                // The advance is paid out at once; notes of the supplier then compensate it.
                pagamento << id << day(emissao) << valor;
                pagamento.row();
                std::optional<double> refund;
                std::int64_t left = cents;
                if (r_.chance(20)) {
                    const std::int64_t rc = cents * r_.range(10, 40) / 100;
                    refund = money(rc);
                    left -= rc;
                }
                const std::int64_t k = r_.below(100);
                if (k < 40) {
                    for (std::int64_t part : split(r_, left, int(r_.range(1, 3)))) {
                        vencimento << id << money(part);
                        vencimento.row();
                    }
                    baixa = day(std::min<std::int64_t>(emissao + r_.range(10, 120), 60));
                } else if (k < 70) {
                    vencimento << id << money(left * r_.range(10, 80) / 100);
                    vencimento.row();
                }
                adiantamento << ++advances << id << valor << refund;
                adiantamento.row();
            } else {
                const int settled = venc < -30 ? 85 : venc < 0 ? 50 : 10;
                if (r_.chance(settled)) {
                    std::int64_t last = std::clamp<std::int64_t>(venc + r_.range(-10, 20), emissao, 60);
                    if (r_.chance(2)) last = std::max<std::int64_t>(0, emissao);
                    if (mills) {
                        pagamento << id << day(last) << valor;
                        pagamento.row();
                    } else {
                        // A few are overpaid, leaving a negative open amount.
                        const std::int64_t paid = r_.chance(2) ? cents + r_.range(1, 5000) : cents;
                        const auto parts = split(r_, paid, int(r_.range(1, 3)));
                        for (size_t p = 0; p < parts.size(); ++p) {
                            pagamento << id << day(p + 1 == parts.size() ? last : r_.range(emissao, last))
                                      << money(parts[p]);
                            pagamento.row();
                        }
                    }
                    baixa = day(last);
                } else if (r_.chance(20)) {
                    pagamento << id << day(std::min<std::int64_t>(emissao + r_.range(1, 40), 60))
                              << money(cents * r_.range(10, 60) / 100);
                    pagamento.row();
                }
            }
            titulo << id << emp << supplier << QStringLiteral("NF %1-%2").arg(r_.range(1000, 999999)).arg(r_.range(1, 4))
                   << (advance ? "A" : r_.chance(80) ? "N" : "M") << aprovacao << day(emissao) << day(venc) << baixa
                   << valor;
            titulo.row();
        }
    }

    void issuedCheques() {
        Insert conciliacao(db_, "KORVA_FIN.CONCILIACAO");
        Insert estorno(db_, "KORVA_FIN.ESTORNO_PAGAMENTO");
        for (int i = 0; i < 300 * scale_; ++i) {
            const int emp = company();
            // Mostly active accounts; some on accounts closed since.
            const std::int64_t account = r_.chance(90) ? bankAccount(emp) : r_.pick(accounts_);
            const std::int64_t when = r_.range(-200, 30);
            const bool cleared = r_.chance(70);
            const std::int64_t mb = movement(account, day(when), "D", money(r_.range(5000, 3000000)), "CHE",
                                             cleared ? "C" : "A", supplierNames_[size_t(r_.below(suppliers_))],
                                             QString::number(r_.range(100000, 999999)),
                                             QStringLiteral("Pagamento com cheque"));
            if (cleared) {
                conciliacao << mb << day(when + r_.range(1, 20));
                conciliacao.row();
            }
            if (r_.chance(5)) {
                estorno << mb << day(when + r_.range(0, 30));
                estorno.row();
            }
        }
    }

    // Credits received without knowing what they pay: some left pending, some
    // partly settled by a cheque or returned to the payer.
    void unidentifiedCredits(int count) {
        Insert cheque(db_, "KORVA_FIN.CHEQUE_PRE");
        Insert devolucao(db_, "KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO");
        for (int i = 0; i < count; ++i) {
            const int emp = company();
            const int customer = r_.chance(20) ? 0 : int(r_.range(1, customers_));
            const std::int64_t when = r_.range(-200, 20);
            const std::int64_t cents = r_.range(5000, 2000000);
            const std::int64_t mb = movement(bankAccount(emp), day(when), "C", money(cents), "CRI", "N", QString(),
                                             QString::number(r_.range(100000, 999999)),
                                             QStringLiteral("Crédito não identificado"));
            const std::int64_t id = credit(mb, customer, cents, day(when));
            if (customer > 0 && r_.chance(15)) {
                const std::int64_t part = cents * r_.range(20, 100) / 100;
                const std::int64_t ch = ++nextCheque_;
                cheque << ch << emp << customer << r_.range(100, 999999) << day(when - 5) << day(when) << money(part);
                cheque.row();
                movCheque_ << ch << mb << day(when) << money(part);
                movCheque_.row();
            }
            if (r_.chance(10)) {
                const std::int64_t back = cents * r_.range(10, 100) / 100;
                const std::int64_t ret = movement(bankAccount(emp), day(when + r_.range(1, 20)), "D", money(back), "DEV",
                                                  "N", QString(), QString::number(id),
                                                  QStringLiteral("Devolução de crédito"));
                devolucao << id << ret;
                devolucao.row();
            }
        }
    }

    void stock() {
        Insert familia(db_, "KORVA_MAT.FAMILIA");
        Insert grupo(db_, "KORVA_MAT.GRUPO");
        Insert linha(db_, "KORVA_VEN.LINHA");
        const std::vector<const char*> families = {"Laticínios", "Carnes e Embutidos", "Panificação",
                                                   "Embalagens", "Insumos Químicos", "Manutenção"};
        const std::vector<const char*> groups = {"Básico", "Especial", "Importado", "Reposição"};
        std::vector<std::pair<int, int>> groupOf;  // (group, family)
        for (int f = 1; f <= int(families.size()); ++f) {
            familia << f << families[size_t(f - 1)];
            familia.row();
            for (int g = 1; g <= int(groups.size()); ++g) {
                const int code = f * 10 + g;
                grupo << code << f << QStringLiteral("%1 %2").arg(QString::fromUtf8(families[size_t(f - 1)]),
                                                                  QString::fromUtf8(groups[size_t(g - 1)]));
                grupo.row();
                groupOf.emplace_back(code, f);
            }
        }
        const std::vector<const char*> lines = {"Queijos", "Iogurtes", "Frios", "Pães", "Bolos", "Doces",
                                                "Bebidas Lácteas", "Manteigas"};
        for (int l = 1; l <= int(lines.size()); ++l) {
            linha << l << QStringLiteral("L%1").arg(l, 2, 10, QLatin1Char('0')) << lines[size_t(l - 1)];
            linha.row();
        }

        Insert almox(db_, "KORVA_MAT.ALMOXARIFADO");
        const std::vector<const char*> warehouseNames = {"Almoxarifado Central", "Expedição", "Matéria-Prima"};
        std::map<int, std::vector<int>> warehouses;
        int wh = 0;
        for (const Company& c : kCompanies) {
            for (const char* name : warehouseNames) {
                almox << ++wh << c.code << QStringLiteral("%1 - Empresa %2").arg(QString::fromUtf8(name)).arg(c.code);
                almox.row();
                warehouses[c.code].push_back(wh);
            }
        }

        Insert material(db_, "KORVA_MAT.MATERIAL");
        Insert produto(db_, "KORVA_VEN.PRODUTO");
        Insert estoque(db_, "KORVA_MAT.ESTOQUE");
        Insert saldo(db_, "KORVA_MAT.SALDO_ESTOQUE");
        Insert custoMedio(db_, "KORVA_MAT.CUSTO_MEDIO_MATERIAL");
        Insert entrada(db_, "KORVA_MAT.ENTRADA_MATERIAL");
        Insert custoProduto(db_, "KORVA_PCP.CUSTO_PRODUTO");
        const std::vector<const char*> units = {"UN", "PC", "CX", "LT", "M"};
        const std::vector<const char*> productNames = {"Queijo Minas Frescal", "Iogurte Natural", "Presunto Cozido",
                                                       "Pão de Queijo", "Bolo de Fubá", "Doce de Leite",
                                                       "Bebida Láctea Morango", "Manteiga com Sal", "Requeijão Cremoso",
                                                       "Mortadela Defumada"};
        const std::vector<const char*> materialNames = {"Embalagem Plástica", "Fermento Biológico", "Açúcar Cristal",
                                                        "Sal Refinado", "Caixa de Papelão", "Rótulo Adesivo",
                                                        "Detergente Alcalino", "Rolamento 6204", "Óleo Lubrificante",
                                                        "Coalho Líquido"};
        std::vector<std::int64_t> products;  // SEQUENCIAL_PRODUTO of the main products
        std::int64_t productSeq = 0;
        const int productCount = 150 * scale_;
        const int materialCount = 250 * scale_;
        for (int m = 1; m <= productCount + materialCount; ++m) {
            const bool isProduct = m <= productCount;
            const auto [grp, fam] = r_.pick(groupOf);
            const bool kg = isProduct && r_.chance(25);
            const char* unit = kg ? "KG" : r_.pick(units);
            const char* xyz = r_.pick(std::vector<const char*>{"X", "Y", "Z"});
            material << m
                     << QStringLiteral("%1 %2").arg(QString::fromUtf8(isProduct ? r_.pick(productNames) : r_.pick(materialNames))).arg(m)
                     << unit << (isProduct ? "P" : "M") << (!isProduct && r_.chance(15) ? 1 : 0) << xyz << grp << fam;
            material.row();
            const int emp = 1 + int(r_.below(3));
            std::vector<std::int64_t> seqs;
            if (isProduct) {
                const int extra = r_.chance(10) ? 1 : 0;  // a secondary code for the same material
                for (int k = 0; k <= extra; ++k) {
                    seqs.push_back(++productSeq);
                    produto << productSeq << QString::number(10000 + productSeq) << m
                            << QStringLiteral("%1 %2").arg(QString::fromUtf8(r_.pick(productNames))).arg(productSeq)
                            << (k == 0 ? 1 : 0) << r_.range(1, std::int64_t(lines.size()));
                    produto.row();
                }
                products.push_back(seqs.front());
            }
            std::vector<int> whs = warehouses[emp];
            const int nWh = int(r_.range(1, 3));
            for (int w = 0; w < nWh; ++w) {
                const int almoxarifado = whs[size_t(w)];
                estoque << m << almoxarifado;
                estoque.row();
                for (std::int64_t when : {-180, -90, -30, -2, 0, 15}) {
                    if (when != 0 && r_.chance(35)) continue;
                    if (when == 0 && !r_.chance(10)) continue;
                    const std::int64_t q = r_.below(100);
                    double weight, pieces;
                    if (q < 8) {
                        weight = pieces = 0;
                    } else if (q < 12) {
                        pieces = -double(r_.range(1, 50));
                        weight = kg ? pieces * 1.5 : pieces;
                    } else {
                        pieces = double(r_.range(1, 5000));
                        weight = kg ? double(r_.range(500, 2500000)) / 1000.0 : pieces;
                    }
                    if (kg && q >= 12 && q < 15) weight = 0;  // weighed products with no weight recorded
                    saldo << m << almoxarifado << day(when) << weight << pieces;
                    saldo.row();
                    if (r_.chance(1)) {  // a second balance on the same day
                        saldo << m << almoxarifado << day(when) << weight + 1 << pieces + 1;
                        saldo.row();
                    }
                }
                for (std::int64_t s : seqs) {
                    for (std::int64_t when : {-200, -60, -10, 10}) {
                        if (r_.chance(30)) continue;
                        custoProduto << s << almoxarifado << day(when) << double(r_.range(50000, 9000000)) / 10000.0;
                        custoProduto.row();
                    }
                }
            }
            for (std::int64_t when : {-250, -120, -45, -5, 20}) {
                if (r_.chance(25)) continue;
                custoMedio << m << emp << day(when) << double(r_.range(5000, 5000000)) / 10000.0;
                custoMedio.row();
            }
            const int entries = int(r_.range(0, 4));
            for (int e = 0; e < entries; ++e) {
                entrada << m << day(r_.range(-300, 30)) << double(r_.range(100, 400000)) / 100.0;
                entrada.row();
            }
        }

        Insert tabela(db_, "KORVA_VEN.TABELA_PRECO");
        Insert preco(db_, "KORVA_VEN.PRECO_ITEM");
        struct Table { const char* numero; const char* descricao; int company; int cancelled; };
        const std::vector<Table> tables = {{"001", "Tabela Padrão Varejo", 1, 0},
                                           {"002", "Tabela Atacado", 1, 0},
                                           {"003", "Promoção de Inverno", 1, 1},
                                           {"010", "Tabela Laticínios São João", 2, 0},
                                           {"020", "Tabela Distribuição Nordeste", 3, 0}};
        for (int t = 1; t <= int(tables.size()); ++t) {
            const Table& tb = tables[size_t(t - 1)];
            tabela << t << tb.numero << tb.descricao << tb.company << tb.cancelled;
            tabela.row();
            for (std::int64_t p : products) {
                if (r_.chance(15)) continue;
                for (std::int64_t when : {-300, -100, -20, 30}) {
                    if (when != -300 && r_.chance(40)) continue;
                    preco << t << p << day(when) << money(r_.range(150, 250000));
                    preco.row();
                }
            }
        }
    }

    void orders() {
        Insert ordem(db_, "KORVA_PCP.ORDEM_PRODUCAO");
        std::map<int, std::int64_t> nextOp, nextNota;
        for (int i = 0; i < 60 * scale_; ++i) {
            const int emp = 1 + int(r_.below(3));
            const std::int64_t abertura = r_.range(-200, 10);
            ordem << emp << 1000 * emp + ++nextOp[emp] << day(abertura);
            if (r_.chance(30)) ordem << Null{};
            else ordem << day(abertura + r_.range(5, 60));
            ordem.row();
        }
        Insert notaEntrada(db_, "KORVA_MAT.NOTA_ENTRADA");
        for (int i = 0; i < 200 * scale_; ++i) {
            const int emp = company();
            notaEntrada << emp << 5000 * emp + ++nextNota[emp] << day(r_.range(-200, 20)) << (r_.chance(10) ? "A" : "F");
            notaEntrada.row();
        }
    }

    korva::data::DatabaseHandle db_;
    DemoData::Options o_;
    Random r_;
    double base_;
    int scale_;
    int customers_ = 0;
    int suppliers_ = 0;
    std::vector<QString> customerNames_, supplierNames_;
    std::vector<std::int64_t> accounts_;
    std::map<int, std::vector<std::int64_t>> activeBanks_;
    std::int64_t nextMovement_ = 0, nextReceipt_ = 0, nextCredit_ = 0, nextCheque_ = 0;
    Insert mov_{db_, "KORVA_FIN.MOVIMENTO_BANCARIO"};
    Insert recebimento_{db_, "KORVA_FIN.RECEBIMENTO_TITULO"};
    Insert identificado_{db_, "KORVA_FIN.CREDITO_IDENTIFICADO"};
    Insert creditoIndef_{db_, "KORVA_FIN.CREDITO_INDEFINIDO"};
    Insert movCheque_{db_, "KORVA_FIN.MOVIMENTO_CHEQUE_PRE"};
};

}  // namespace

QStringList DemoData::users() { return {QStringLiteral("ANA"), QStringLiteral("JOAO"), QStringLiteral("KORVA")}; }

void DemoData::generate(const korva::data::DatabaseHandle& target, const Options& options) {
    if (target.engine == korva::data::Engine::PostgreSQL) {
        // Inside the caller's transaction: the rows arrive in COPY batches.
        try {
            Generator(target, options).run();
            BulkInsert::flush(target);
        } catch (...) {
            BulkInsert::discard(target);
            throw;
        }
        return;
    }
    sqlite3* db = target.sqlite();
    exec(db, QStringLiteral("BEGIN"));
    try {
        Generator(target, options).run();
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace hostdb
