// The Python module `carvelo`: class Carvelo, the value and vector classes and the enums.
//
// The order of registration decides overload resolution: of the overloads of one name, the
// one registered last is tried first.
#include <boost/python.hpp>
#include <boost/python/suite/indexing/vector_indexing_suite.hpp>

#include <utility>
#include <vector>

#include "api/python/process_wrapper.h"

namespace bp = boost::python;

namespace {

// Node(i) of an element record, checked: IndexError outside the record's node places.
template <class Row>
int NodeAt(const Row& row, int i) {
    // i comes from Python, so it is checked against Row::kNodes before Node is called; with kNodes
    // of 8, node(8) and node(-1) both raise IndexError. PyErr_SetString sets the pending exception
    // and throw_error_already_set unwinds to Boost.Python, which passes that exception to the
    // caller, so the return below runs only for a valid index.
    if (i < 0 || i >= Row::kNodes) {
        PyErr_SetString(PyExc_IndexError, "node index out of range");
        bp::throw_error_already_set();
    }
    return row.Node(i);
}

// An element record class with Id/id, Node/node and Mat/mat, then its vector class.
template <class Row>
void ElementClass(const char* name, const char* vectorName) {
    // Each accessor is registered under a capitalized and a lowercase name bound to the same
    // member, so Id and id answer alike; Node goes through NodeAt instead of Row::Node so the
    // index is checked. With no init argument, class_ gives the Python class a default
    // constructor, which needs Row to be default-constructible.
    bp::class_<Row>(name)
        .def("Id", &Row::Id)
        .def("id", &Row::Id)
        .def("Node", &NodeAt<Row>)
        .def("node", &NodeAt<Row>)
        .def("Mat", &Row::Mat)
        .def("mat", &Row::Mat);
    // vector_indexing_suite gives the vector class len, indexing, slicing and iteration, so a
    // vector of records can be walked like a list from Python.
    bp::class_<std::vector<Row>>(vectorName).def(bp::vector_indexing_suite<std::vector<Row>>());
}

// Registers a Python enum type under name with one named value per pair, in pair order; an
// enumerator left out of values gets no Python name.
template <class E>
void Enum(const char* name, const std::vector<std::pair<const char*, E>>& values) {
    bp::enum_<E> e(name);
    for (const auto& [text, value] : values) e.value(text, value);
}

// What help(carvelo.Carvelo) says of each method: what it takes, what it returns, how it fails.
// Each overload has its own text; help() lists them one after another.
namespace doc {
// The class text is what help() shows before the methods; it matches CarveloImp, where every query
// and edit goes to the current model and a query without one answers its placeholder instead of
// raising.
const char kClass[] =
    "Keyword decks of the Harbex solver: load, query, edit, check and write them.\n"
    "One object holds any number of loaded models, one of them current; every query and edit\n"
    "acts on the current model. Messages about a deck go to a log in the CVDATA folder beside it.";
const char kInitPath[] = "Carvelo(path): a new object that loads the deck at path (see read).";
const char kInit[] = "Carvelo(): a new object without a model.";
// CarveloImp::LoadModel returns the model count after appending the new model, so the third
// successful read on one object returns 3; a failed read returns 0 and leaves the current model
// and numbering as they were.
const char kRead[] =
    "read(path) -> int: loads the deck at path, with its includes, as a new current model.\n"
    "Returns the model's number (from 1), or 0 when the file cannot be read or is no keyword deck.";
// Four texts back the four get_data overloads; which one runs depends on the number and types of
// the arguments, traced at the registration below.
const char kGetDataSelector[] =
    "get_data(type) -> answer of a KWD_GetDataType selector: an int for counts, largest ids and\n"
    "flags, a list or vector for the arrays, a dict {input file id: name} for KWD_GET_SUBSYSINFO.\n"
    "Without a model: 0, empty lists, or None.";
const char kGetDataEntity[] =
    "get_data(type, kwd, id) -> dict of the fields of one entity of keyword kwd (\"PART\"),\n"
    "by external id, or by internal number with KWD_DETAILDATA_INTERNALID: key \"card_field\",\n"
    "value {name, type, datapos, val, help}. An entity that is not there gives {}.";
const char kGetDataLabel[] = "get_data(type, kwd, label) with a text label -> {} (entities are found by id).";
const char kGetDataIds[] =
    "get_data(type, kwd) -> list of the ids of keyword kwd: external ids with\n"
    "KWD_ENTITY_EXTERNALIDS, internal numbers otherwise; [0] without a model.";
const char kSet[] =
    "set(type, value) -> None: a KWD_SetDataType setting (current model, output version,\n"
    "output formats and options) to an int value. A value that is not an int raises TypeError.";
const char kInfoGroups[] =
    "info(type, main=group) -> list of str: the option names of keyword group main, or every\n"
    "group word when main is None or empty.";
// The {"": -1} answer is the placeholder map CarveloImp::ModelKwdInfo returns without a model,
// which differs from an empty dict.
const char kInfoModel[] =
    "info(type, main=..., sub=...) -> dict {keyword name: entity count} of the current model,\n"
    "narrowed to group main and option sub when given; {\"\": -1} without a model.";
const char kInfoCards[] =
    "info(type, name) -> dict of the card definitions of keyword name (\"SECTION_SHELL\"):\n"
    "key \"card_field\", value {name, type, len, link, def, help}; {} for an unknown keyword.";
const char kWriteFiles[] =
    "write({input file id: path}) -> int: writes the current model one file per input file,\n"
    "the named ones to their paths. 1 when all was written; 0 when nothing is named, an id\n"
    "names no input file or a file cannot be written. TypeError for anything but such a dict.";
const char kWritePath[] =
    "write(path) -> int: writes the current model as one merged deck to path.\n"
    "1 when written; 0 for None, without a model, or when the file cannot be written.";
// A model made by newkeyword takes the next model id and is appended to the list, so it counts
// among the loaded models.
const char kNewKeyword[] =
    "newkeyword(text) -> None: reads keyword text (\"*NODE\\n...\") into the current model, or\n"
    "into a new one when there is none. Text it cannot read is left out; warnings go to the log.";
// The seven items are taken by position in the order shown, so secid is item 0 and tmid item 6.
const char kSetPartProperty[] =
    "setpartproperty(type, pid, [secid, mid, eosid, hgid, grav, adpopt, tmid]) -> int: sets the\n"
    "properties of part pid. 1 when set (or for an empty list), 0 when there is no such part.\n"
    "TypeError for a non-list or non-int items, IndexError for fewer than seven.";
const char kNodeArray[] =
    "get_data_nodearray() -> list of KWD_Node (id, x, y, z) in internal order; [] without a model.";
const char kSolidArray[] = "get_data_solidarray() -> list of KWD_Solid (id, nodes, part); [] without a model.";
const char kShellArray[] = "get_data_shellarray() -> list of KWD_Shell (id, nodes, part); [] without a model.";
// The three setters carry separate names, so the value's type is chosen by the method name rather
// than by overload resolution; each CarveloImp::SetEntityData overload succeeds only when the
// model answers 1.
const char kSetInt[] =
    "set_kwd_data1(type, kwd, id, pos, value) -> int: sets the integer field at data position pos\n"
    "(the datapos of get_data) of one entity. 1 when set, 0 when the entity or field is not there.";
const char kSetReal[] = "set_kwd_data2(type, kwd, id, pos, value) -> int: the same for a real field (a float value).";
const char kSetText[] =
    "set_kwd_data3(type, kwd, id, pos, value) -> int: the same for a text field (a str value);\n"
    "None as the value raises RuntimeError.";
const char kDelOne[] = "del_kwd(type, kwd, id) -> int: deletes one entity; 1 when deleted, 0 when not there.";
// Of the two del_kwd overloads, this tuple form is registered last and so is tried first.
const char kDelMany[] = "del_kwd(type, kwd, (id, ...)) -> int: deletes the entities of a tuple; the number deleted.";
const char kDeleteModel[] =
    "deletemodel(n) -> int: deletes model n (from 1) and its temporary files; 1 when deleted,\n"
    "0 when there is no model n.";
}  // namespace doc

// The path constructor is given to class_ itself and init<> adds the one without arguments;
// noncopyable keeps Boost.Python from registering a by-value converter, so CarveloPy needs no copy
// constructor. For write, the path form is registered after the dict form and is tried first.
void DefineCarvelo() {
    using C = CarveloPy;
    // Overloads are tried from the last registered back, so get_data tries get_entity_ids, then
    // GetKwdDataByLabel, GetKwdData and last the selector form; get_data(t, "PART", 5) fails the
    // label form, which takes a text label, and runs GetKwdData, while get_data(t) fits only the
    // selector form. The info forms name their arguments, so main and sub can be given by keyword
    // and default to 0.
    bp::class_<C, boost::noncopyable>("Carvelo", doc::kClass, bp::init<const char*>(doc::kInitPath))
        .def(bp::init<>(doc::kInit))
        .def("read", &C::LoadModel, doc::kRead)
        .def("get_data", &C::get_data, doc::kGetDataSelector)
        .def("get_data", &C::GetKwdData, doc::kGetDataEntity)
        .def("get_data", &C::GetKwdDataByLabel, doc::kGetDataLabel)
        .def("get_data", &C::get_entity_ids, doc::kGetDataIds)
        .def("set", &C::set, doc::kSet)
        .def("info", &C::info_all_support, (bp::arg("type"), bp::arg("main") = 0), doc::kInfoGroups)
        .def("info", &C::info_model, (bp::arg("type"), bp::arg("main") = 0, bp::arg("sub") = 0), doc::kInfoModel)
        .def("info", &C::info_kwdcards, doc::kInfoCards)
        .def("write", &C::write_subsystems, doc::kWriteFiles)
        .def("write", &C::write, doc::kWritePath)
        .def("newkeyword", &C::newkeyword, doc::kNewKeyword)
        .def("setpartproperty", &C::setpartproperty, doc::kSetPartProperty)
        .def("get_data_nodearray", &C::get_data_nodearray, doc::kNodeArray)
        .def("get_data_solidarray", &C::get_data_solidarray, doc::kSolidArray)
        .def("get_data_shellarray", &C::get_data_shellarray, doc::kShellArray)
        .def("set_kwd_data1", &C::SetKwdIData, doc::kSetInt)
        .def("set_kwd_data2", &C::SetKwdFData, doc::kSetReal)
        .def("set_kwd_data3", &C::SetKwdSData, doc::kSetText)
        .def("del_kwd", &C::DelKwd, doc::kDelOne)
        .def("del_kwd", &C::DelKwdTuple, doc::kDelMany)
        .def("deletemodel", &C::deletemodel, doc::kDeleteModel);
}

// The value records get read accessors; KWD_Node has capitalized and lowercase X, Y and Z but only
// a lowercase id.
void DefineValueClasses() {
    bp::class_<KWD_Node>("KWD_Node")
        .def("X", &KWD_Node::X)
        .def("x", &KWD_Node::X)
        .def("Y", &KWD_Node::Y)
        .def("y", &KWD_Node::Y)
        .def("Z", &KWD_Node::Z)
        .def("z", &KWD_Node::Z)
        .def("id", &KWD_Node::Id);
    bp::class_<std::vector<KWD_Node>>("node_vec").def(bp::vector_indexing_suite<std::vector<KWD_Node>>());
    // The four element types share ElementClass since each has Id, Node and Mat; KWD_Node above
    // and KWD_Sph below have no Node and are registered by hand.
    ElementClass<KWD_Solid>("KWD_Solid", "kwd_solid_vector");
    ElementClass<KWD_Tshell>("KWD_Tshell", "kwd_tshell_vector");
    ElementClass<KWD_Beam>("KWD_Beam", "kwd_beam_vector");
    ElementClass<KWD_Shell>("KWD_Shell", "kwd_shell_vector");
    bp::class_<KWD_Sph>("KWD_Sph")
        .def("Id", &KWD_Sph::Id)
        .def("id", &KWD_Sph::Id)
        .def("Mat", &KWD_Sph::Mat)
        .def("mat", &KWD_Sph::Mat);
    bp::class_<std::vector<KWD_Sph>>("kwd_sph_vector").def(bp::vector_indexing_suite<std::vector<KWD_Sph>>());
    // The Python names adopt and setadopt are bound to Adpopt and SetAdpopt, so Python spells that
    // property differently from C++.
    bp::class_<KWD_PartProp>("KWD_PartProp")
        .def("secid", &KWD_PartProp::SecID)
        .def("mid", &KWD_PartProp::MID)
        .def("eosid", &KWD_PartProp::EosID)
        .def("hgid", &KWD_PartProp::HgID)
        .def("grav", &KWD_PartProp::Grav)
        .def("adopt", &KWD_PartProp::Adpopt)
        .def("tmid", &KWD_PartProp::TmID)
        .def("setsecid", &KWD_PartProp::SetSecID)
        .def("setmid", &KWD_PartProp::SetMID)
        .def("seteosid", &KWD_PartProp::SetEosID)
        .def("sethgid", &KWD_PartProp::SetHgID)
        .def("setgrav", &KWD_PartProp::SetGrav)
        .def("setadopt", &KWD_PartProp::SetAdpopt)
        .def("settmid", &KWD_PartProp::SetTmID);
}

void DefineEnums() {
    // All fourteen enumerators, 0 through 13, are named; the no-filter value 16 has none, so a
    // caller passes it as a plain int to set, which takes an int value.
    Enum<KWD_OutVersion>("KWD_OutVersion", {{"OV960", OV960},
                                            {"OV970", OV970},
                                            {"OV971", OV971},
                                            {"OV971_R4", OV971_R4},
                                            {"OV971_R5", OV971_R5},
                                            {"OV971_R6", OV971_R6},
                                            {"OV971_R7", OV971_R7},
                                            {"OV971_R8", OV971_R8},
                                            {"OV971_R9", OV971_R9},
                                            {"OV971_R10", OV971_R10},
                                            {"OV971_R11", OV971_R11},
                                            {"OV971_R12", OV971_R12},
                                            {"OV971_R13", OV971_R13},
                                            {"OVDEV", OVDEV}});
// V stringizes an enumerator into its (text, value) pair, so each Python name is the exact C++
// name; it is undefined after the last enum so it reaches no later code.
#define V(name) {#name, name}
    // The native-only selectors (node ids, part info, model title, database file names, number of
    // input files, keyword version) are not offered.
    Enum<KWD_GetDataType>("KWD_GetDataType", {V(KWD_NUM_MODELS),
                                              V(KWD_CUR_MODELNO),
                                              V(KWD_INFO_LISTALL),
                                              V(KWD_INFO_LISTMODEL),
                                              V(KWD_INFO_KWDDEFINITION),
                                              V(KWD_NUM_NODES),
                                              V(KWD_NUM_BEAM),
                                              V(KWD_NUM_SHELL),
                                              V(KWD_NUM_SOLID),
                                              V(KWD_NUM_TSHELL),
                                              V(KWD_NUM_SPH),
                                              V(KWD_NUM_PARTS),
                                              V(KWD_NUM_ICFD_VOL_PARTS),
                                              V(KWD_NODE_COORDINATES),
                                              V(KWD_NODE_ID_COORDINATES),
                                              V(KWD_DETAILDATA_INTERNALID),
                                              V(KWD_DETAILDATA_EXTERNALID),
                                              V(KWD_DETAILDATA_LABELID),
                                              V(KWD_GET_SUBSYSINFO),
                                              V(KWD_GET_LONGFMT),
                                              V(KWD_GET_BIGID),
                                              V(KWD_BEAM_CONNECTIVITY_THIRD_MAT),
                                              V(KWD_BEAM_ID_CONNECTIVITY_MAT),
                                              V(KWD_SHELL_CONNECTIVITY_MAT),
                                              V(KWD_SHELL_ID_CONNECTIVITY_MAT),
                                              V(KWD_SOLID_CONNECTIVITY_MAT),
                                              V(KWD_SOLID_ID_CONNECTIVITY_MAT),
                                              V(KWD_TSHELL_CONNECTIVITY_MAT),
                                              V(KWD_TSHELL_ID_CONNECTIVITY_MAT),
                                              V(KWD_SPH_NODE_MAT),
                                              V(KWD_ENTITY_INTERNALIDS),
                                              V(KWD_ENTITY_EXTERNALIDS),
                                              V(KWD_PARTSET_LASTID),
                                              V(KWD_PART_LASTID),
                                              V(KWD_ALE_STRUCTURED_MESH_LASTID),
                                              V(KWD_ALE_STRUCTURED_MESH_CONTROL_POINTS_LASTID),
                                              V(KWD_EOS_LASTID),
                                              V(KWD_MAT_LASTID),
                                              V(KWD_NODESET_LASTID),
                                              V(KWD_SEGMENTSET_LASTID),
                                              V(KWD_SECTION_LASTID),
                                              V(KWD_DEFINE_BOX_LASTID),
                                              V(KWD_DEFINE_CURVE_LASTID),
                                              V(KWD_DEFINE_TRANSFORMATION_LASTID),
                                              V(KWD_DEFINE_FUNCTION_LASTID),
                                              V(KWD_HOURGLASS_LASTID),
                                              V(KWD_ICFD_PART_LASTID),
                                              V(KWD_ICFD_PART_VOL_LASTID),
                                              V(KWD_ICFD_MAT_LASTID),
                                              V(KWD_MESH_VOLUME_LASTID),
                                              V(KWD_CIRCUIT_LASTID),
                                              V(KWD_EM_LASTID),
                                              V(KWD_EM_EOS_LASTID),
                                              V(KWD_MAT_THERMAL_LASTID),
                                              V(KWD_EM_ISOPOTENTIAL_LASTID),
                                              V(KWD_EM_ISOPOTCONNECT_LASTID),
                                              V(KWD_EM_ISOPOT_ROGO_LASTID),
                                              V(KWD_EM_RANDLES_LASTID)});
    // These selectors are the type argument of set; every value set takes with them is an int.
    Enum<KWD_SetDataType>("KWD_SetDataType", {V(KWD_SET_SWITCHMODEL), V(KWD_SET_RESETOUTSUBSYSFILENAME),
                                              V(KWD_SET_OUTVERSION), V(KWD_SET_OUTABSOLUTEPATH), V(KWD_SET_OUTLONGFMT),
                                              V(KWD_SET_OUTI10FMT), V(KWD_SET_OUTPARAMETER), V(KWD_SET_OUTTITLE),
                                              V(KWD_SET_OUTCOMMENT), V(KWD_SET_OUTVNAME), V(KWD_SET_OUTEXACTIO)});
    Enum<KWD_OutType>("KWD_OutType", {V(KWD_OUT_NORMAL), V(KWD_OUT_BYSUBSYSTEM), V(KWD_OUT_SPECIALSUBSYS)});
#undef V
}

}  // namespace

// BOOST_PYTHON_MODULE defines the init function of a module named carvelo, so the built library
// must be importable under that name.
BOOST_PYTHON_MODULE(carvelo) {
    // Class Carvelo's methods carry their texts and Python signatures; the value classes and
    // enums carry none.
    {
        // The arguments turn on user-defined texts and Python signatures and turn off C++
        // signatures; the options object restores the earlier settings when it leaves this block,
        // so only Carvelo's methods get them.
        bp::docstring_options docs(true, true, false);
        DefineCarvelo();
    }
    // noDocs stays in force for both calls below and restores the previous options when the init
    // function returns.
    bp::docstring_options noDocs(false, false, false);
    DefineValueClasses();
    DefineEnums();
}
