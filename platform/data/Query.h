#pragma once

#include "platform/data/Field.h"
#include "platform/data/Param.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace korva::data {

class Connection;
class Cursor;
class Database;
struct Translation;

// An Oracle statement on a named Database (the TQuery of the original). The
// statement is held as lines and sent joined by "\n"; named parameters are
// bound by value; a SELECT is read row by row as next() asks for it.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    void setDatabaseName(const QString& name);  // resolved when the query runs
    const QString& databaseName() const { return databaseName_; }

    // Statement lines; every change closes the query.
    const QStringList& sql() const { return lines_; }
    QString sqlText() const { return lines_.join(u'\n'); }
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text);
    void addLine(const QString& line);
    void insertLine(int index, const QString& line);
    void deleteLine(int index);
    int lineCount() const { return int(lines_.size()); }
    QString line(int index) const { return lines_.value(index); }
    void clearSql();

    // Parameters named in the statement (":NAME", ":1"), matched without regard to case.
    Param& paramByName(const QString& name);  // throws Exception when the statement has no such name
    Param* findParam(const QString& name);
    int paramCount();
    Param& param(int index);

    void open();     // a statement that returns rows
    void execSql();  // anything else: DML, blocks, SET ROLE; also a SELECT, run to its end
    void close();
    bool active() const { return active_; }

    void first();  // back to the first row; runs the statement again only when past it
    void next();
    bool eof() const { return eof_; }
    bool isEmpty() const { return empty_; }
    int recNo() const { return recNo_; }  // rows passed before the current one
    qint64 rowsAffected() const { return rowsAffected_; }

    int fieldCount() const { return int(fields_.size()); }
    Field& field(int index);
    Field& fieldByName(const QString& name);  // throws Exception "Field 'X' not found"
    Field* findField(const QString& name);

    // Runs after every successful open.
    void setAfterOpen(std::function<void(Query&)> handler) { afterOpen_ = std::move(handler); }

    // The cursor on the current row, for Field; nullptr without one.
    const Cursor* currentRow() const { return active_ && !eof_ ? cursor_.get() : nullptr; }

signals:
    void opened();
    void closed();

private:
    void statementChanged();
    void refreshParams();
    Connection& connect(Database*& database, std::shared_ptr<const Translation>& translation);
    void bindParams(Cursor& cursor);
    void stepFirst();
    void buildFields();
    void runToEnd(Connection& connection, const Translation& translation, size_t index);

    QString databaseName_;
    QStringList lines_;
    std::vector<std::unique_ptr<Param>> params_;
    bool paramsStale_ = false;
    std::vector<std::unique_ptr<Field>> fields_;
    std::function<void(Query&)> afterOpen_;

    Database* database_ = nullptr;
    std::shared_ptr<const Translation> translation_;
    std::unique_ptr<Cursor> cursor_;
    bool active_ = false;
    bool eof_ = true;
    bool empty_ = true;
    int recNo_ = 0;
    qint64 rowsAffected_ = 0;
};

}  // namespace korva::data
