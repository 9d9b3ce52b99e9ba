// Turns one contract file (src/services/contracts/*.contract) into the packed
// tables of korva::soap::PackedContract: names in one text pool, references as
// indices, so the tables need no relocation when the library is loaded. Runs at
// build time; any inconsistency in a contract file (unknown type, wrong element
// count, duplicate class) fails the build.
//
// Usage: korva_contract_gen <input.contract> <output.cpp>
//
// Format (one statement a line, '#' at the start of a line is a comment):
//   unit <Name>
//   twins all|listed        all: every record gets an element class of the same XML name
//   resultns <ns>           namespace of the result/page records
//   interface <Name> <GUID>
//     namespace <ns> | encoding <name>|- | action <pattern>|- | style document|rpc
//     methodinfo none|cargo|freight
//   op <Name> <resultType>|- [items=<name>]
//     in|var|out <name> <type> [nullable] [unq]
//   record <Class> [xml=<X>] [ns=<ns>] [elements=<n>] [element=<Class>]
//     <member> <type> <flags: opt nil unb unq ref | required> [items=<name>]
//   result <Class> <T> [element=<Class>]     result record of T (RetornoOf...)
//   page <Class> <ArrayType> [element=<Class>] page record (PaginacaoOf...)
//   enum <Name> [xml=<X>] [ns=<ns>] values=<n> [: v1 v2 ...]
//   array <Name> <itemType> [xml=<X>] [ns=<ns>]
//   alias <Name> <scalar> [ns=<ns>]
// <ns>: dc:<contract name> | set:<settings key> | uri:<URI> | -
// Scalars: string byte short int long boolean double decimal dateTime Variant xml

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Ns {
    std::string kind = "None";
    std::string text;
};

struct Member {
    std::string name, type;
    unsigned flags = 0;
    std::string itemName;
    int line = 0;
};

struct Record {
    std::string cls, xml, element;
    Ns ns;
    int declaredElements = -1;
    std::vector<Member> members;
    std::string generic;  // "result" / "page" / ""
    std::string genericType;
    bool hasElement = false;
    int line = 0;
};

struct Array {
    std::string name, item, xml;
    Ns ns;
    bool nsGiven = false;
    int line = 0;
};

struct Enum {
    std::string name, xml;
    Ns ns;
    int declared = 0;
    std::vector<std::string> values;
};

struct Alias {
    std::string name, base, xml;
    Ns ns;
};

struct Param {
    std::string dir, name, type;
    bool nullable = false, unq = false;
    int line = 0;
};

struct Op {
    std::string name, result, items;
    std::vector<Param> params;
    int line = 0;
};

struct Interface {
    std::string name, guid, encoding, action, style = "document", methodinfo = "none";
    Ns ns;
    std::vector<Op> ops;
};

struct Unit {
    std::string name;
    bool twinsAll = false;
    Ns resultNs;
    std::vector<Interface> interfaces;
    std::vector<Record> records;
    std::vector<Array> arrays;
    std::vector<Enum> enums;
    std::vector<Alias> aliases;
};

enum { kOpt = 1, kNil = 2, kUnb = 4, kUnq = 8, kRef = 16 };

const std::set<std::string> kScalars = {"string", "byte", "short", "int", "long", "boolean",
                                        "double", "decimal", "dateTime", "Variant", "xml"};

std::vector<std::string> split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

Ns parseNs(const std::string& s, int line) {
    Ns ns;
    if (s == "-") return ns;
    auto colon = s.find(':');
    if (colon == std::string::npos) throw Error("line " + std::to_string(line) + ": bad namespace " + s);
    std::string k = s.substr(0, colon);
    ns.text = s.substr(colon + 1);
    if (k == "dc") ns.kind = "DataContract";
    else if (k == "set") ns.kind = "Setting";
    else if (k == "uri") ns.kind = "Uri";
    else throw Error("line " + std::to_string(line) + ": bad namespace kind " + s);
    return ns;
}

std::string stripNumber(const std::string& s) {
    if (!s.empty() && isdigit(static_cast<unsigned char>(s.back()))) return s.substr(0, s.size() - 1);
    return s;
}

// key=value options after the positional words.
std::map<std::string, std::string> options(const std::vector<std::string>& w, size_t from, int line,
                                           std::vector<std::string>* rest = nullptr) {
    std::map<std::string, std::string> o;
    for (size_t i = from; i < w.size(); ++i) {
        auto eq = w[i].find('=');
        if (eq == std::string::npos) {
            if (rest) { rest->push_back(w[i]); continue; }
            throw Error("line " + std::to_string(line) + ": unexpected word " + w[i]);
        }
        o[w[i].substr(0, eq)] = w[i].substr(eq + 1);
    }
    return o;
}

Unit parse(std::istream& in) {
    Unit u;
    enum class Block { None, Interface, Op, Record } block = Block::None;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        auto first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#') continue;
        const bool indented = first > 0;
        auto w = split(raw);
        const std::string& k = w[0];
        auto need = [&](size_t n) {
            if (w.size() < n) throw Error("line " + std::to_string(line) + ": too few words");
        };
        if (indented) {
            if (block == Block::Interface) {
                need(2);
                Interface& i = u.interfaces.back();
                if (k == "namespace") i.ns = parseNs(w[1], line);
                else if (k == "encoding") i.encoding = w[1];
                else if (k == "action") i.action = w[1];
                else if (k == "style") i.style = w[1];
                else if (k == "methodinfo") i.methodinfo = w[1];
                else throw Error("line " + std::to_string(line) + ": unknown interface property " + k);
            } else if (block == Block::Op) {
                need(3);
                Param p;
                p.dir = k;
                if (k != "in" && k != "var" && k != "out") throw Error("line " + std::to_string(line) + ": bad direction " + k);
                p.name = w[1];
                p.type = w[2];
                p.line = line;
                for (size_t j = 3; j < w.size(); ++j) {
                    if (w[j] == "nullable") p.nullable = true;
                    else if (w[j] == "unq") p.unq = true;
                    else throw Error("line " + std::to_string(line) + ": bad parameter word " + w[j]);
                }
                u.interfaces.back().ops.back().params.push_back(p);
            } else if (block == Block::Record) {
                need(3);
                Member m;
                m.name = w[0];
                m.type = w[1];
                m.line = line;
                for (size_t j = 2; j < w.size(); ++j) {
                    const std::string& f = w[j];
                    if (f == "opt") m.flags |= kOpt;
                    else if (f == "nil") m.flags |= kNil;
                    else if (f == "unb") m.flags |= kUnb;
                    else if (f == "unq") m.flags |= kUnq;
                    else if (f == "ref") m.flags |= kRef;
                    else if (f == "required") {}
                    else if (startsWith(f, "items=")) m.itemName = f.substr(6);
                    else throw Error("line " + std::to_string(line) + ": bad member flag " + f);
                }
                u.records.back().members.push_back(m);
            } else {
                throw Error("line " + std::to_string(line) + ": indented line outside a block");
            }
            continue;
        }
        block = Block::None;
        if (k == "unit") { need(2); u.name = w[1]; }
        else if (k == "twins") { need(2); u.twinsAll = w[1] == "all"; }
        else if (k == "resultns") { need(2); u.resultNs = parseNs(w[1], line); }
        else if (k == "interface") {
            need(3);
            Interface i;
            i.name = w[1];
            i.guid = w[2];
            u.interfaces.push_back(i);
            block = Block::Interface;
        } else if (k == "op") {
            need(3);
            if (u.interfaces.empty()) throw Error("line " + std::to_string(line) + ": op outside an interface");
            Op o;
            o.name = w[1];
            o.result = w[2];
            o.line = line;
            auto opt = options(w, 3, line);
            if (opt.count("items")) o.items = opt["items"];
            u.interfaces.back().ops.push_back(o);
            block = Block::Op;
        } else if (k == "record" || k == "result" || k == "page") {
            Record r;
            r.line = line;
            r.cls = w.at(1);
            size_t from = 2;
            if (k != "record") {
                need(3);
                r.generic = k;
                r.genericType = w[2];
                from = 3;
                r.ns = u.resultNs;
            }
            auto opt = options(w, from, line);
            r.xml = opt.count("xml") ? opt["xml"] : (u.twinsAll ? stripNumber(r.cls) : r.cls);
            if (opt.count("ns")) r.ns = parseNs(opt["ns"], line);
            if (opt.count("elements")) r.declaredElements = std::stoi(opt["elements"]);
            if (opt.count("element")) { r.element = opt["element"]; r.hasElement = r.element != "-"; }
            else if (u.twinsAll) { r.element = r.xml; r.hasElement = true; }
            u.records.push_back(r);
            block = Block::Record;
        } else if (k == "enum") {
            need(2);
            Enum e;
            e.name = w[1];
            std::vector<std::string> words(w.begin(), w.end());
            auto colon = std::find(words.begin(), words.end(), ":");
            std::vector<std::string> head(words.begin(), colon);
            if (colon != words.end()) e.values.assign(colon + 1, words.end());
            auto opt = options(head, 2, line);
            e.xml = opt.count("xml") ? opt["xml"] : e.name;
            if (opt.count("ns")) e.ns = parseNs(opt["ns"], line);
            if (!opt.count("values")) throw Error("line " + std::to_string(line) + ": enum without values=");
            e.declared = std::stoi(opt["values"]);
            if (!e.values.empty() && int(e.values.size()) != e.declared)
                throw Error("line " + std::to_string(line) + ": enum " + e.name + " lists " +
                            std::to_string(e.values.size()) + " values, declares " + std::to_string(e.declared));
            u.enums.push_back(e);
        } else if (k == "array") {
            need(3);
            Array a;
            a.name = w[1];
            a.item = w[2];
            a.line = line;
            auto opt = options(w, 3, line);
            if (opt.count("xml")) a.xml = opt["xml"];
            if (opt.count("ns")) { a.ns = parseNs(opt["ns"], line); a.nsGiven = true; }
            u.arrays.push_back(a);
        } else if (k == "alias") {
            need(3);
            Alias a;
            a.name = w[1];
            a.base = w[2];
            a.xml = a.name;
            auto opt = options(w, 3, line);
            if (opt.count("ns")) a.ns = parseNs(opt["ns"], line);
            u.aliases.push_back(a);
        } else {
            throw Error("line " + std::to_string(line) + ": unknown statement " + k);
        }
    }
    if (u.name.empty()) throw Error("no unit statement");
    return u;
}

// ---- resolution and emission ----

struct Resolver {
    const Unit& u;
    std::map<std::string, int> recordIndex;  // class name -> index into emitted record table
    std::map<std::string, int> arrayIndex, enumIndex, aliasIndex;
    std::vector<const Record*> emitted;      // emitted record table (type, element, ...)
    std::vector<bool> isElement;

    explicit Resolver(const Unit& unit) : u(unit) {
        std::set<std::string> names;
        auto claim = [&](const std::string& n) {
            if (!names.insert(n).second) throw Error("duplicate class name " + n + " in unit " + u.name);
        };
        for (const auto& r : u.records) {
            claim(r.cls);
            recordIndex[r.cls] = int(emitted.size());
            emitted.push_back(&r);
            isElement.push_back(false);
            if (r.hasElement) {
                claim(r.element);
                recordIndex[r.element] = int(emitted.size());
                emitted.push_back(&r);
                isElement.push_back(true);
            }
        }
        for (size_t i = 0; i < u.arrays.size(); ++i) { claim(u.arrays[i].name); arrayIndex[u.arrays[i].name] = int(i); }
        for (size_t i = 0; i < u.enums.size(); ++i) { claim(u.enums[i].name); enumIndex[u.enums[i].name] = int(i); }
        for (size_t i = 0; i < u.aliases.size(); ++i) { claim(u.aliases[i].name); aliasIndex[u.aliases[i].name] = int(i); }
    }

    std::string kindOf(const std::string& t) const {
        static const std::map<std::string, std::string> scalar = {
            {"string", "Text"}, {"byte", "Byte"}, {"short", "Short"}, {"int", "Int"}, {"long", "Long"},
            {"boolean", "Boolean"}, {"double", "Double"}, {"decimal", "Decimal"}, {"dateTime", "DateTime"},
            {"Variant", "Variant"}, {"xml", "Xml"}};
        if (auto it = scalar.find(t); it != scalar.end()) return it->second;
        if (recordIndex.count(t)) return "Record";
        if (arrayIndex.count(t)) return "Array";
        if (enumIndex.count(t)) return "Enum";
        if (aliasIndex.count(t)) return aliasBase(t);
        throw Error("unknown type " + t + " in unit " + u.name);
    }

    std::string aliasBase(const std::string& t) const {
        const Alias& a = u.aliases[aliasIndex.at(t)];
        if (!kScalars.count(a.base)) throw Error("alias " + a.name + " of a non-scalar");
        return kindOf(a.base);
    }

    // A PackedType: the kind, the index of the record, array or enumeration, and
    // the index of the named scalar type.
    std::string typeRef(const std::string& t) const {
        std::string kind = kindOf(t);
        std::string target = "kNoIndex", al = "kNoIndex";
        if (kind == "Record") target = std::to_string(recordIndex.at(t));
        if (kind == "Array") target = std::to_string(arrayIndex.at(t));
        if (kind == "Enum") target = std::to_string(enumIndex.at(t));
        if (aliasIndex.count(t)) al = std::to_string(aliasIndex.at(t));
        return "{ValueKind::" + kind + ", " + target + ", " + al + "}";
    }

    // XML name of a type, as array wrappers and item elements use it.
    std::string xmlNameOf(const std::string& t) const {
        if (t == "string") return "string";
        if (t == "int") return "int";
        if (t == "Variant") return "anyType";
        if (t == "byte") return "unsignedByte";
        if (kScalars.count(t)) return t;
        if (recordIndex.count(t)) return emitted[recordIndex.at(t)]->xml;
        if (arrayIndex.count(t)) return arrayXml(u.arrays[arrayIndex.at(t)]);
        if (enumIndex.count(t)) return u.enums[enumIndex.at(t)].xml;
        if (aliasIndex.count(t)) return u.aliases[aliasIndex.at(t)].xml;
        throw Error("unknown type " + t);
    }

    Ns nsOf(const std::string& t) const {
        if (t == "string" || t == "int" || t == "Variant") return Ns{"Setting", "arrays"};
        if (kScalars.count(t)) return Ns{};
        if (recordIndex.count(t)) return emitted[recordIndex.at(t)]->ns;
        if (arrayIndex.count(t)) return arrayNs(u.arrays[arrayIndex.at(t)]);
        if (enumIndex.count(t)) return u.enums[enumIndex.at(t)].ns;
        if (aliasIndex.count(t)) return u.aliases[aliasIndex.at(t)].ns;
        throw Error("unknown type " + t);
    }

    std::string arrayXml(const Array& a) const {
        if (!a.xml.empty()) return a.xml;
        if (startsWith(a.name, "ArrayOf")) return "ArrayOf" + xmlNameOf(a.item);
        return a.name;
    }

    Ns arrayNs(const Array& a) const { return a.nsGiven ? a.ns : nsOf(a.item); }

    std::string arrayItemXml(const std::string& arrayType) const {
        return xmlNameOf(u.arrays.at(arrayIndex.at(arrayType)).item);
    }
};

// The unit's texts, each stored once and ended by a NUL. Offset 0 is the NUL
// that stands for "no text"; an empty text gets an offset of its own.
class TextPool {
public:
    TextPool() : data_(1, '\0') {}

    std::uint32_t add(const std::string& s) {
        if (s.find('\0') != std::string::npos) throw Error("a name holds a NUL character");
        auto it = offsets_.find(s);
        if (it != offsets_.end()) return it->second;
        const std::uint32_t at = std::uint32_t(data_.size());
        data_ += s;
        data_ += '\0';
        offsets_.emplace(s, at);
        order_.push_back(s);
        return at;
    }
    // 0 for an absent (empty) optional text.
    std::uint32_t optional(const std::string& s) { return s.empty() ? 0 : add(s); }
    std::size_t size() const { return data_.size(); }

    // One literal a text, so the NUL escapes never run into the next character.
    void write(std::ostream& out) const {
        out << "    \"\\0\"\n";
        for (const auto& s : order_) out << "    " << literal(s) << "  // " << offsets_.at(s) << "\n";
    }

private:
    static std::string literal(const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            const auto b = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (b < 0x20 || b >= 0x7F || c == '?') {
                // Octal escapes take at most three digits: safe before any next character.
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\%03o", b);
                out += esc;
            } else {
                out += c;
            }
        }
        return out + "\\0\"";
    }

    std::string data_;
    std::map<std::string, std::uint32_t> offsets_;
    std::vector<std::string> order_;
};

std::vector<Member> membersOf(const Record& r, const Resolver& res) {
    if (r.generic.empty()) return r.members;
    std::vector<Member> m;
    if (!r.members.empty()) throw Error("generic record " + r.cls + " lists members");
    if (r.generic == "result") {
        const std::string& t = r.genericType;
        std::string kind = res.kindOf(t);
        unsigned objFlags = kOpt;
        if (kind == "Text" || kind == "Record" || kind == "Array") objFlags |= kNil;
        Member objeto{"Objeto", t, objFlags, kind == "Array" ? res.arrayItemXml(t) : "", 0};
        m = {{"CodigoMensagem", "int", kOpt, "", 0},
             {"DataRetorno", "string", kOpt | kNil, "", 0},
             {"Mensagem", "string", kOpt | kNil, "", 0},
             objeto,
             {"Status", "boolean", kOpt, "", 0}};
    } else {
        if (res.kindOf(r.genericType) != "Array") throw Error("page record " + r.cls + " of a non-array");
        m = {{"Itens", r.genericType, kOpt | kNil, res.arrayItemXml(r.genericType), 0},
             {"NumeroTotalDeRegistro", "int", kOpt, "", 0}};
    }
    return m;
}

void emit(const Unit& u, std::ostream& out) {
    Resolver res(u);
    TextPool text;
    const std::string ns = "u_" + u.name;
    auto nsLit = [&](const Ns& n) {
        return "{NsKind::" + n.kind + ", " + std::to_string(n.kind == "None" ? 0 : text.add(n.text)) + "}";
    };
    auto fits = [&](std::size_t count, const char* what) {
        if (count >= 0xFFFF) throw Error(std::string("too many ") + what + " in unit " + u.name);
    };
    const std::uint32_t unitName = text.add(u.name);
    const size_t nR = res.emitted.size(), nA = u.arrays.size(), nE = u.enums.size(), nL = u.aliases.size();
    fits(nR, "record classes");
    fits(nA, "arrays");
    fits(nE, "enumerations");
    fits(nL, "named scalar types");
    fits(u.interfaces.size(), "interfaces");

    // enumeration values
    std::vector<size_t> valueStart;
    std::ostringstream values;
    size_t nV = 0;
    for (const auto& e : u.enums) {
        valueStart.push_back(nV);
        for (const auto& v : e.values) values << "    " << text.add(v) << ",  // " << v << "\n";
        nV += e.values.size();
    }

    // members of every type class
    std::vector<size_t> memberStart(u.records.size());
    std::vector<size_t> memberCount(u.records.size());
    std::ostringstream members;
    size_t nM = 0;
    for (size_t i = 0; i < u.records.size(); ++i) {
        const Record& r = u.records[i];
        auto ms = membersOf(r, res);
        if (r.declaredElements >= 0 && int(ms.size()) != r.declaredElements)
            throw Error(r.cls + " declares " + std::to_string(r.declaredElements) + " elements, lists " +
                        std::to_string(ms.size()));
        fits(ms.size(), "members of a record");
        std::set<std::string> seen;
        memberStart[i] = nM;
        memberCount[i] = ms.size();
        for (const auto& m : ms) {
            if (!seen.insert(m.name).second) throw Error(r.cls + ": duplicate member " + m.name);
            const std::string kind = res.kindOf(m.type);
            if (!m.itemName.empty() && kind != "Array")
                throw Error(r.cls + "." + m.name + ": item name on a non-array member");
            members << "    {" << text.add(m.name) << ", " << text.optional(m.itemName) << ", " << res.typeRef(m.type) << ", "
                    << m.flags << "},  // " << r.cls << "." << m.name << "\n";
            ++nM;
        }
    }

    std::ostringstream records;
    for (size_t j = 0; j < nR; ++j) {
        const Record& r = *res.emitted[j];
        const size_t i = size_t(&r - &u.records[0]);
        const bool element = res.isElement[j];
        const std::string& name = element ? r.element : r.cls;
        records << "    {" << text.add(name) << ", " << text.add(r.xml) << ", " << nsLit(r.ns) << ", " << memberStart[i]
                << ", " << memberCount[i] << ", " << (element ? std::to_string(j - 1) : std::string("kNoIndex")) << "},  // "
                << name << "\n";
    }
    std::ostringstream arrays;
    for (const auto& a : u.arrays)
        arrays << "    {" << text.add(a.name) << ", " << text.add(res.arrayXml(a)) << ", " << nsLit(res.arrayNs(a)) << ", "
               << res.typeRef(a.item) << "},  // " << a.name << "\n";
    std::ostringstream enums;
    for (size_t i = 0; i < nE; ++i) {
        const Enum& e = u.enums[i];
        enums << "    {" << text.add(e.name) << ", " << text.add(e.xml) << ", " << nsLit(e.ns) << ", " << valueStart[i] << ", "
              << e.values.size() << ", " << e.declared << "},  // " << e.name << "\n";
    }
    std::ostringstream aliases;
    for (const auto& a : u.aliases)
        aliases << "    {" << text.add(a.name) << ", " << text.add(a.xml) << ", " << nsLit(a.ns) << ", ValueKind::"
                << res.kindOf(a.base) << "},  // " << a.name << "\n";

    // parameters and operations
    std::ostringstream params, ops, ifaces;
    size_t nP = 0, nO = 0;
    for (const auto& i : u.interfaces) {
        const size_t opStart = nO;
        std::set<std::string> opNames;
        fits(i.ops.size(), "operations of an interface");
        for (const auto& o : i.ops) {
            if (!opNames.insert(o.name).second) throw Error(i.name + ": duplicate operation " + o.name);
            fits(o.params.size(), "parameters of an operation");
            const size_t pStart = nP;
            std::set<std::string> pNames;
            for (const auto& p : o.params) {
                if (!pNames.insert(p.name).second) throw Error(o.name + ": duplicate parameter " + p.name);
                const std::string kind = res.kindOf(p.type);
                bool registered = false;
                Ns pns;
                unsigned flags = 0;
                std::string item;
                if (i.methodinfo == "cargo") {
                    if (kind == "Record") { registered = true; pns = res.nsOf(p.type); flags = kNil; }
                    else if (kind == "Array") {
                        registered = true;
                        pns = res.nsOf(p.type);
                        const Array& a = u.arrays[res.arrayIndex.at(p.type)];
                        if (res.kindOf(a.item) != "Byte") { flags = kNil; item = res.arrayItemXml(p.type); }
                    } else if (kind == "Enum") { registered = true; pns = res.nsOf(p.type); }
                    else if (kind == "Text" || p.nullable) { registered = true; flags = kNil; }
                } else if (p.unq || p.nullable) {
                    registered = true;
                    flags = (p.unq ? kUnq : 0) | (p.nullable ? kNil : 0);
                }
                if (p.nullable && kind != "Decimal" && kind != "DateTime" && kind != "Boolean")
                    throw Error(o.name + "." + p.name + ": only decimal, date-time and Boolean parameters are nullable");
                const std::string dir = p.dir == "in" ? "In" : p.dir == "var" ? "Var" : "Out";
                params << "    {" << text.add(p.name) << ", " << text.optional(item) << ", " << res.typeRef(p.type)
                       << ", " << nsLit(pns) << ", ParamDirection::" << dir << ", " << (registered ? "true" : "false") << ", "
                       << flags << "},  // " << o.name << "." << p.name << "\n";
                ++nP;
            }
            std::string result = o.result == "-" ? "{ValueKind::None, kNoIndex, kNoIndex}" : res.typeRef(o.result);
            bool mi = false;
            std::string retName;
            Ns retNs;
            unsigned retFlags = 0;
            if (i.methodinfo == "cargo") { mi = true; retName = o.name + "Result"; retNs = u.resultNs; retFlags = kOpt | kNil; }
            else if (i.methodinfo == "freight") { mi = true; retName = "return"; retFlags = kOpt | kUnq; }
            std::string resultItem = o.items;
            if (resultItem.empty() && o.result != "-" && res.kindOf(o.result) == "Array" && i.methodinfo == "cargo")
                resultItem = res.arrayItemXml(o.result);
            ops << "    {" << text.add(o.name) << ", " << text.optional(retName) << ", " << text.optional(resultItem) << ", "
                << pStart << ", " << o.params.size() << ", " << result << ", " << (mi ? "true" : "false") << ", "
                << nsLit(retNs) << ", " << retFlags << "},  // " << i.name << "." << o.name << "\n";
            ++nO;
        }
        if (i.style != "document" && i.style != "rpc") throw Error(i.name + ": bad style " + i.style);
        if (i.methodinfo != "none" && i.methodinfo != "cargo" && i.methodinfo != "freight")
            throw Error(i.name + ": bad methodinfo " + i.methodinfo);
        ifaces << "    {" << text.add(i.name) << ", " << text.add(i.guid) << ", "
               << (i.encoding.empty() || i.encoding == "-" ? 0 : text.add(i.encoding)) << ", "
               << (i.action.empty() || i.action == "-" ? 0 : text.add(i.action)) << ", " << nsLit(i.ns) << ", Style::"
               << (i.style == "document" ? "Document" : "Rpc") << ", " << opStart << ", " << i.ops.size() << "},  // "
               << i.name << "\n";
    }

    // Tables of plain numbers only: they stay in read-only data, with nothing for
    // the loader to relocate. Only the unit header below holds addresses.
    out << "// Generated from " << u.name << ".contract by korva_contract_gen. Do not edit.\n";
    out << "#include \"platform/soap/PackedContract.h\"\n\n";
    out << "namespace korva::services::contracts {\nnamespace " << ns << " {\nusing namespace korva::soap;\n\n";
    out << "constexpr std::uint32_t kTextSize = " << text.size() << ";\n";
    out << "const char kText[] =\n";
    text.write(out);
    out << "    ;\nstatic_assert(sizeof kText == kTextSize + 1);\n\n";
    auto table = [&](const char* type, const char* name, size_t n, const std::ostringstream& rows) {
        if (n) out << "const " << type << " " << name << "[" << n << "] = {\n" << rows.str() << "};\n\n";
    };
    table("TextOffset", "V", nV, values);
    table("PackedMember", "M", nM, members);
    table("PackedRecord", "R", nR, records);
    table("PackedArray", "A", nA, arrays);
    table("PackedEnum", "E", nE, enums);
    table("PackedAlias", "L", nL, aliases);
    table("PackedParam", "P", nP, params);
    table("PackedOperation", "O", nO, ops);
    table("PackedInterface", "I", u.interfaces.size(), ifaces);
    out << "}  // namespace " << ns << "\n\n";

    auto ref = [&](const char* name, size_t n) { return n ? ns + "::" + name : std::string("nullptr"); };
    out << "extern const korva::soap::PackedUnit " << u.name << ";\n";
    out << "const korva::soap::PackedUnit " << u.name << " = {\n"
        << "    " << ns << "::kText, " << ns << "::kTextSize, " << unitName << ",\n"
        << "    " << ref("I", u.interfaces.size()) << ", " << u.interfaces.size() << ",\n"
        << "    " << ref("O", nO) << ", " << nO << ",\n"
        << "    " << ref("P", nP) << ", " << nP << ",\n"
        << "    " << ref("R", nR) << ", " << nR << ",\n"
        << "    " << ref("M", nM) << ", " << nM << ",\n"
        << "    " << ref("A", nA) << ", " << nA << ",\n"
        << "    " << ref("E", nE) << ", " << nE << ",\n"
        << "    " << ref("V", nV) << ", " << nV << ",\n"
        << "    " << ref("L", nL) << ", " << nL << ",\n"
        << "};\n\n";
    out << "}  // namespace korva::services::contracts\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: korva_contract_gen <input.contract> <output.cpp>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw Error(std::string("cannot read ") + argv[1]);
        Unit u = parse(in);
        std::ostringstream text;
        emit(u, text);
        const std::string tmp = std::string(argv[2]) + ".tmp";
        {
            std::ofstream out(tmp);
            out << text.str();
            if (!out) throw Error(std::string("cannot write ") + tmp);
        }
        if (std::rename(tmp.c_str(), argv[2]) != 0) throw Error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
