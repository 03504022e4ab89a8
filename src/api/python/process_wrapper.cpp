// CarveloPy: Python arguments in, fresh Python objects out.
#include "api/python/process_wrapper.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace bp = boost::python;

namespace {

// Sets the Python error indicator and then throws Boost.Python's error_already_set, so the call
// unwinds back to Boost.Python and Python sees an exception of `type` carrying `message`. Being
// [[noreturn]], it lets callers write `if (bad) Raise(...)` with no code after it for that case.
[[noreturn]] void Raise(PyObject* type, const char* message) {
    PyErr_SetString(type, message);
    bp::throw_error_already_set();
    throw std::logic_error(message);  // not reached
}

// Every text handed to Python is read as UTF-8; a text that is not raises UnicodeDecodeError.
bp::object Str(const char* text) {
    // A null pointer becomes the empty str, so fields with no text come back as '' rather than
    // failing.
    if (!text) text = "";
    // The length comes from strlen, so the text ends at its first NUL byte. Passing nullptr for
    // the errors argument makes decoding strict, so a bad byte sequence fails here instead of
    // being replaced.
    PyObject* o = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), nullptr);
    // On failure Python has already set UnicodeDecodeError, and throw_error_already_set carries it
    // out to the caller.
    if (!o) bp::throw_error_already_set();
    // The handle takes over the new reference from PyUnicode_DecodeUTF8, so the returned object is
    // its only owner and no extra reference is taken.
    return bp::object(bp::handle<>(o));
}

// Goes through c_str(), so a std::string with an embedded NUL reaches Python only up to that byte.
bp::object Str(const std::string& text) { return Str(text.c_str()); }

// A Python int (bool included) as a 64-bit integer: TypeError for anything else, OverflowError
// beyond 64 bits.
long long Int64(PyObject* o, const char* what) {
    // PyLong_Check also accepts bool because bool subclasses int, so True arrives as 1 and False
    // as 0.
    if (!PyLong_Check(o)) Raise(PyExc_TypeError, what);
    const long long v = PyLong_AsLongLong(o);
    // PyLong_AsLongLong also returns -1 on overflow, so -1 is only an error when an exception is
    // pending. For example, Python -1 returns -1 with nothing pending, while 2**64 returns -1 with
    // OverflowError set, which is then thrown.
    if (v == -1 && PyErr_Occurred()) bp::throw_error_already_set();
    return v;
}

int Int32(PyObject* o, const char* what) {
    // The type is checked first so that a non-int gets the caller's own message instead of the
    // converter's.
    if (!PyLong_Check(o)) Raise(PyExc_TypeError, what);
    return bp::extract<int>(o)();  // OverflowError beyond the range of an int
}

// A file name for a subsystem record: a str of at most 2,047 bytes.
void PutFileName(KWD_Subsystem_Info& info, PyObject* name) {
    // Only str is accepted here; bytes and any other type raise TypeError with this message.
    if (!PyUnicode_Check(name)) Raise(PyExc_TypeError, "file names must be str");
    Py_ssize_t n = 0;
    // `n` is the UTF-8 length in bytes, not the number of characters, so a name made of multibyte
    // characters reaches the limit sooner.
    const char* utf8 = PyUnicode_AsUTF8AndSize(name, &n);
    if (!utf8) bp::throw_error_already_set();
    // Using >= keeps one byte free for the terminator written below, so the longest name accepted
    // is one byte shorter than the filename buffer.
    if (n >= static_cast<Py_ssize_t>(sizeof info.filename))
        throw std::invalid_argument("file name longer than 2047 characters");
    // memcpy copies all `n` bytes, including any embedded NUL, and the explicit terminator then
    // ends the C string.
    std::memcpy(info.filename, utf8, static_cast<size_t>(n));
    info.filename[n] = '\0';
}

// Gives a field's Python type name from its dtype code. nullptr means "no name", and callers then
// leave the "type" key out of the dict.
const char* EntityTypeName(int dtype) {
    switch (dtype) {
        case 0:
            return "string";
        case 1:
        case -1:
            return "int";
        case 2:
            return "float";
        default:
            return nullptr;
    }
}

// Like EntityTypeName, but for card definitions, where -2 also maps to "string". Any code not
// listed gives nullptr, and the "type" key is then left out.
const char* CardTypeName(int dtype) {
    switch (dtype) {
        case 0:
        case -2:
            return "string";
        case 2:
            return "float";
        case 1:
        case -1:
            return "int";
        default:
            return nullptr;
    }
}

// Converts each row through the Boost.Python converter registered for Row, keeping table order. A
// Row type with no converter fails at run time when the first row is appended.
template <class Row>
bp::list ObjectList(const std::vector<Row>& rows) {
    bp::list out;
    for (const Row& r : rows) out.append(bp::object(r));
    return out;
}

}  // namespace

// Uses dtype to choose which union member to read: 0 is decoded as UTF-8 through Str, 1 and -1 as
// integer, 2 as double.
bp::object KWD_FieldValuePy::GetVal() const {
    switch (dtype) {
        case 0:
            return Str(value.sval);
        case 1:
        case -1:
            return bp::object(value.ival);
        case 2:
            return bp::object(value.dval);
        default: {
            long long v;
            // memcpy reads the raw bytes of the union whichever member was last written, instead
            // of reading an inactive member by name.
            std::memcpy(&v, &value, sizeof v);
            return bp::object(v);
        }
    }
}

// ---- get_data ------------------------------------------------------------------------------------

bp::object CarveloPy::get_data(KWD_GetDataType type) {
    // The selector is used as an int so that the range tests below can compare enumerator values
    // directly.
    const int t = static_cast<int>(type);
    // GetData writes through an untyped pointer into a zeroed 64-bit slot, so a selector that
    // writes nothing answers 0.
    auto longAnswer = [&] {
        long long v = 0;
        GetData(type, reinterpret_cast<char*>(&v));
        return v;
    };
    // Negative counts are clamped to 0, so the list-building loops below run zero times instead of
    // converting a negative number to a huge size_t.
    auto count = [this](KWD_GetDataType selector) {
        long long v = 0;
        GetData(selector, reinterpret_cast<char*>(&v));
        return v < 0 ? 0 : static_cast<size_t>(v);
    };
    // This test depends on the numeric order of the enumerators: every selector that falls inside
    // these ranges is answered as a 64-bit int before the switch is reached. A selector added
    // inside a range silently joins this path.
    if ((t >= KWD_NUM_NODES && t <= KWD_NUM_ICFD_VOL_PARTS) || t == KWD_GET_LONGFMT || t == KWD_GET_BIGID ||
        (t >= KWD_PARTSET_LASTID && t <= KWD_MAT_THERMAL_LASTID))
        return bp::object(longAnswer());
    switch (type) {
        // These two selectors are written as a 32-bit int, so they are read into an int rather
        // than the 64-bit slot.
        case KWD_NUM_MODELS:
        case KWD_CUR_MODELNO: {
            int v = 0;
            GetData(type, reinterpret_cast<char*>(&v));
            return bp::object(v);
        }
        case KWD_NODE_COORDINATES:
            return bp::object(GetDataNodeArray());
        case KWD_BEAM_CONNECTIVITY_THIRD_MAT:
            return bp::object(GetDataBeamArray());
        case KWD_SHELL_CONNECTIVITY_MAT:
            return bp::object(GetDataShellArray());
        case KWD_SOLID_CONNECTIVITY_MAT:
            return bp::object(GetDataSolidArray());
        case KWD_TSHELL_CONNECTIVITY_MAT:
            return bp::object(GetDataTshellArray());
        case KWD_SPH_NODE_MAT:
            return bp::object(GetDataSphArray());
        // Builds a flat list with four entries per node (id, x, y, z), so two nodes give eight
        // items. The loop stops at whichever is smaller, the node count or the number of rows
        // returned.
        case KWD_NODE_ID_COORDINATES: {
            const size_t n = count(KWD_NUM_NODES);
            const std::vector<KWD_Node> rows = GetDataNodeArray();
            bp::list out;
            for (size_t i = 0; i < n && i < rows.size(); ++i) {
                out.append(rows[i].id);
                out.append(rows[i].x);
                out.append(rows[i].y);
                out.append(rows[i].z);
            }
            return std::move(out);
        }
        // Four entries per beam: id, mat and the first two nodes. node[2] is not included.
        case KWD_BEAM_ID_CONNECTIVITY_MAT: {
            const size_t n = count(KWD_NUM_BEAM);
            const std::vector<KWD_Beam> rows = GetDataBeamArray();
            bp::list out;
            for (size_t i = 0; i < n && i < rows.size(); ++i) {
                out.append(rows[i].id);
                out.append(rows[i].mat);
                out.append(rows[i].node[0]);
                out.append(rows[i].node[1]);
            }
            return std::move(out);
        }
        // Six entries per shell: id, mat and four nodes.
        case KWD_SHELL_ID_CONNECTIVITY_MAT: {
            const size_t n = count(KWD_NUM_SHELL);
            const std::vector<KWD_Shell> rows = GetDataShellArray();
            bp::list out;
            for (size_t i = 0; i < n && i < rows.size(); ++i) {
                out.append(rows[i].id);
                out.append(rows[i].mat);
                for (int k = 0; k < 4; ++k) out.append(rows[i].node[k]);
            }
            return std::move(out);
        }
        // Solids and thick shells share one path with ten entries per row (id, mat, eight nodes).
        // The generic lambda accepts either row type, and `n` comes from the count of the matching
        // kind.
        case KWD_SOLID_ID_CONNECTIVITY_MAT:
        case KWD_TSHELL_ID_CONNECTIVITY_MAT: {
            const bool solids = type == KWD_SOLID_ID_CONNECTIVITY_MAT;
            const size_t n = count(solids ? KWD_NUM_SOLID : KWD_NUM_TSHELL);
            bp::list out;
            auto add = [&](const auto& rows) {
                for (size_t i = 0; i < n && i < rows.size(); ++i) {
                    out.append(rows[i].id);
                    out.append(rows[i].mat);
                    for (int k = 0; k < 8; ++k) out.append(rows[i].node[k]);
                }
            };
            if (solids)
                add(GetDataSolidArray());
            else
                add(GetDataTshellArray());
            return std::move(out);
        }
        case KWD_GET_SUBSYSINFO: {
            const std::vector<KWD_Subsystem_Info> rows = InputFiles();
            // A model with no input files gives None rather than an empty dict.
            if (rows.empty()) return bp::object();
            bp::dict out;
            // Each file is keyed by its subsystem id; if two rows share an id, the later file name
            // replaces the earlier one.
            for (const KWD_Subsystem_Info& r : rows) out[r.id] = Str(r.filename);
            return std::move(out);
        }
        // Any selector not handled above gives None.
        default:
            return bp::object();
    }
}

// Wraps each field in KWD_FieldValuePy so that GetVal turns the value into the matching Python
// type. Each entry becomes a dict with name, datapos, val and help, plus type when the code is
// known.
bp::dict CarveloPy::GetKwdData(KWD_GetDataType type, const char* keyword, long long id) {
    bp::dict out;
    for (const auto& [key, field] : GetEntityData(type, keyword, id)) {
        const KWD_FieldValuePy value(field.Name(), field.DType(), field.Ip(), field.FieldValue(), field.HelpInfo());
        bp::dict d;
        d["name"] = Str(value.Name());
        if (const char* t = EntityTypeName(value.DType())) d["type"] = t;
        d["datapos"] = value.Ip();
        d["val"] = value.GetVal();
        d["help"] = Str(value.HelpInfo());
        out[Str(key)] = d;
    }
    return out;
}

bp::dict CarveloPy::GetKwdDataByLabel(KWD_GetDataType, const char*, const char*) { return bp::dict(); }

bp::list CarveloPy::get_entity_ids(KWD_GetDataType type, const char* keyword) {
    bp::list out;
    // External ids are asked for only when the selector is KWD_ENTITY_EXTERNALIDS; every other
    // selector passes false.
    for (long long id : GetEntityIDs(keyword, type == KWD_ENTITY_EXTERNALIDS)) out.append(id);
    return out;
}

// ---- Settings, lists, card definitions -------------------------------------------------------------

void CarveloPy::set(KWD_SetDataType type, bp::object value) {
    const int t = static_cast<int>(type);
    // This selector ignores the Python value and always sends 0.
    if (t == KWD_SET_RESETOUTSUBSYSFILENAME) {
        Set(type, 0);
    } else if (t >= KWD_SET_SWITCHMODEL && t <= KWD_SET_OUTEXACTIO) {
        Set(type, Int32(value.ptr(), "the value of set must be an int"));
    }
}

bp::list CarveloPy::info_all_support(KWD_GetDataType, const char* main) {
    bp::list out;
    for (const std::string& name : AllSupportedKwds(main)) out.append(Str(name));
    return out;
}

bp::dict CarveloPy::info_model(KWD_GetDataType, const char* main, const char* sub) {
    bp::dict out;
    // Maps each keyword name to its count in the model.
    for (const auto& [name, count] : ModelKwdInfo(main, sub)) out[Str(name)] = count;
    return out;
}

// One dict per card field, keyed by field key. "len" is converted to a Python int, and "type" is
// left out for dtype codes that CardTypeName does not know.
bp::dict CarveloPy::info_kwdcards(KWD_GetDataType, const char* name) {
    bp::dict out;
    for (const auto& [key, def] : GetKwdCardsDefiniton(name)) {
        bp::dict d;
        d["name"] = Str(def.Name());
        if (const char* t = CardTypeName(def.DType())) d["type"] = t;
        d["len"] = static_cast<int>(def.FieldLen());
        d["link"] = Str(def.Link());
        d["def"] = Str(def.DefaultVal());
        d["help"] = Str(def.HelpInfo());
        out[Str(key)] = d;
    }
    return out;
}

// ---- Writing ---------------------------------------------------------------------------------------

std::vector<KWD_Subsystem_Info> CarveloPy::InputFiles() {
    // Asks for the count first, then sizes the buffer to match, because the KWD_GET_SUBSYSINFO
    // request writes rows into memory the caller provides.
    int n = 0;
    GetData(KWD_NUM_SUBSYSTEMS, reinterpret_cast<char*>(&n));
    // A negative count gives an empty vector, not a huge allocation.
    std::vector<KWD_Subsystem_Info> rows(static_cast<size_t>(std::max(n, 0)));
    if (!rows.empty()) {
        // Zeroing first means any bytes GetData leaves untouched read as 0, and file names are
        // terminated. The request is skipped when there are no rows, so no empty buffer is passed.
        std::memset(rows.data(), 0, rows.size() * sizeof rows[0]);
        GetData(KWD_GET_SUBSYSINFO, reinterpret_cast<char*>(rows.data()));
    }
    return rows;
}

int CarveloPy::FirstSubsystemId() {
    const std::vector<KWD_Subsystem_Info> files = InputFiles();
    // When the model has no input files, subsystem id 1 is used.
    return files.empty() ? 1 : files[0].id;
}

// A null path returns 0 without writing. Otherwise the path, with its terminator (n + 1 bytes),
// becomes the one output target under the first input file's id. That target must be set before
// WriteCurModel runs.
int CarveloPy::write(const char* path) {
    if (!path) return 0;
    KWD_Subsystem_Info info{};
    const size_t n = std::strlen(path);
    if (n >= sizeof info.filename) throw std::invalid_argument("file name longer than 2047 characters");
    std::memcpy(info.filename, path, n + 1);
    info.id = FirstSubsystemId();
    SetSubsysOutFn(&info, 1);
    return WriteCurModel(KWD_OUT_NORMAL) ? 1 : 0;
}

int CarveloPy::write_subsystems(bp::object files) {
    PyObject* d = files.ptr();
    if (!PyDict_Check(d)) Raise(PyExc_TypeError, "write expects a dict {subsystem id: file name} or a file name");
    // Reads the dict size before allocating so each entry gets one zeroed record.
    const Py_ssize_t n = PyDict_Size(d);
    // No file named, nothing written: not a success.
    if (n <= 0) return 0;
    std::vector<KWD_Subsystem_Info> rows(static_cast<size_t>(n));
    std::memset(rows.data(), 0, rows.size() * sizeof rows[0]);
    Py_ssize_t pos = 0, i = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    // The `i < n` guard keeps writes inside `rows`. A key that is not an int, or a value that is
    // not a str or is too long, raises in the middle of the loop, before anything is written.
    while (PyDict_Next(d, &pos, &key, &value) && i < n) {
        rows[static_cast<size_t>(i)].id = Int32(key, "subsystem ids must be int");
        PutFileName(rows[static_cast<size_t>(i)], value);
        ++i;
    }
    // A target whose id names no input file of the model is not written.
    const std::vector<KWD_Subsystem_Info> inputs = InputFiles();
    // A row counts as known when its id matches any input file's id.
    bool allKnown = true;
    for (const KWD_Subsystem_Info& r : rows)
        allKnown = allKnown && std::any_of(inputs.begin(), inputs.end(),
                                           [&r](const KWD_Subsystem_Info& f) { return f.id == r.id; });
    SetSubsysOutFn(rows.data(), static_cast<int>(i));
    const bool written = WriteCurModel(KWD_OUT_BYSUBSYSTEM);
    // The model is written even when some id is unknown, but the result is then 0. For example,
    // {1: "a.k", 9: "b.k"} against input ids 1 and 2 runs the write and returns 0.
    return written && allKnown ? 1 : 0;
}

// ---- Edits -----------------------------------------------------------------------------------------

void CarveloPy::newkeyword(const char* text) { NewKeyword(text); }

// Expects a list whose first seven items are, in order, secid, mid, eosid, hgid, grav, adpopt and
// tmid, each taken as a 64-bit int. Items after the seventh are not read.
int CarveloPy::setpartproperty(KWD_GetDataType type, long long pid, bp::object props) {
    PyObject* list = props.ptr();
    if (!PyList_Check(list)) Raise(PyExc_TypeError, "setpartproperty expects a list of seven ints");
    // An empty list changes nothing and reports success (1).
    if (PyList_Size(list) == 0) return 1;
    long long v[7];
    for (Py_ssize_t i = 0; i < 7; ++i) {
        // A list with one to six items raises IndexError when it runs out, so no partial property
        // set reaches SetPartProperty.
        if (i >= PyList_Size(list))
            Raise(PyExc_IndexError, "setpartproperty needs seven values: secid, mid, eosid, hgid, grav, adpopt, tmid");
        // PyList_GetItem returns a borrowed reference, so nothing here needs to be released.
        v[i] = Int64(PyList_GetItem(list, i), "part properties must be int");
    }
    KWD_PartProp prop;
    prop.SetSecID(v[0]);
    prop.SetMID(v[1]);
    prop.SetEosID(v[2]);
    prop.SetHgID(v[3]);
    prop.SetGrav(v[4]);
    prop.SetAdpopt(v[5]);
    prop.SetTmID(v[6]);
    return SetPartProperty(type, pid, prop) ? 1 : 0;
}

bp::list CarveloPy::get_data_nodearray() { return ObjectList(GetDataNodeArray()); }

bp::list CarveloPy::get_data_solidarray() { return ObjectList(GetDataSolidArray()); }

bp::list CarveloPy::get_data_shellarray() { return ObjectList(GetDataShellArray()); }

int CarveloPy::SetKwdIData(KWD_GetDataType type, const char* keyword, long long id, int pos, long long value) {
    return SetEntityIData(type, keyword, id, pos, value) ? 1 : 0;
}

int CarveloPy::SetKwdFData(KWD_GetDataType type, const char* keyword, long long id, int pos, double value) {
    return SetEntityFData(type, keyword, id, pos, value) ? 1 : 0;
}

int CarveloPy::SetKwdSData(KWD_GetDataType type, const char* keyword, long long id, int pos, const char* value) {
    // A null text, which is what Python None becomes for a const char* argument, raises instead of
    // reaching SetEntitySData.
    if (!value) throw std::runtime_error("no text given for the field");
    return SetEntitySData(type, keyword, id, pos, value) ? 1 : 0;
}

// Returns DelEntity's int result as it is, unlike the setters, which reduce their result to 0 or
// 1.
int CarveloPy::DelKwd(KWD_GetDataType type, const char* keyword, long long id) { return DelEntity(type, keyword, id); }

int CarveloPy::DelKwdTuple(KWD_GetDataType type, const char* keyword, bp::tuple ids) {
    const Py_ssize_t n = PyTuple_Size(ids.ptr());
    // An empty tuple returns 0 and deletes nothing.
    if (n < 1) return 0;
    std::vector<long long> values(static_cast<size_t>(n));
    // Every id is converted before DelEntity is called, so one item that is not an int raises
    // before anything is deleted.
    for (Py_ssize_t i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] = Int64(PyTuple_GetItem(ids.ptr(), i), "ids must be int");
    return DelEntity(type, keyword, values.data(), static_cast<int>(n));
}

int CarveloPy::deletemodel(int n) { return DeleteModel(n) ? 1 : 0; }
