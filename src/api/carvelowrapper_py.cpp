// The Python module `carvelo`: class Carvelo, the value and vector classes and the enums.
//
// The order of registration decides overload resolution: of the overloads of one name, the
// one registered last is tried first.
#include <boost/python.hpp>
#include <boost/python/suite/indexing/vector_indexing_suite.hpp>

#include <utility>
#include <vector>

#include "api/kwdprocess_wrapper_python.h"

namespace bp = boost::python;

namespace {

// Node(i) of an element record, checked: IndexError outside the record's node places.
template <class Row>
int NodeAt(const Row& row, int i)
{
    // Row::Node already answers 0 outside the record; this check raises IndexError instead. For
    // example, a shell with index 4 fails because kNodes is 4. throw_error_already_set throws, so
    // the return below is never reached for a bad index.
    if (i < 0 || i >= Row::kNodes) {
        PyErr_SetString(PyExc_IndexError, "node index out of range");
        bp::throw_error_already_set();
    }
    return row.Node(i);
}

// An element record class with Id/id, Node/node and Mat/mat, then its vector class.
template <class Row>
void ElementClass(const char* name, const char* vectorName)
{
    // Each accessor is bound twice, capitalised and lower-case, to the same C++ function.
    bp::class_<Row>(name)
        .def("Id", &Row::Id)
        .def("id", &Row::Id)
        .def("Node", &NodeAt<Row>)
        .def("node", &NodeAt<Row>)
        .def("Mat", &Row::Mat)
        .def("mat", &Row::Mat);
    // vector_indexing_suite gives the vector class len, indexing, slicing, iteration and append.
    // Its contains and index use Row's operator==, which compares nodes, and for a beam only its
    // two end nodes.
    bp::class_<std::vector<Row>>(vectorName).def(bp::vector_indexing_suite<std::vector<Row>>());
}

template <class E>
void Enum(const char* name, const std::vector<std::pair<const char*, E>>& values)
{
    // Each pair becomes a value of the Python enum under the given text.
    bp::enum_<E> e(name);
    for (const auto& [text, value] : values)
        e.value(text, value);
}

void DefineCarvelo()
{
    using C = CarveloPy;
    // The path constructor is registered before the default one, so both Carvelo(path) and
    // Carvelo() work from Python.
    bp::class_<C, boost::noncopyable>("Carvelo", bp::init<const char*>())
        .def(bp::init<>())
        .def("read", &C::LoadModel)
        .def("get_data", &C::get_data)
        .def("get_data", &C::GetKwdData)
        .def("get_data", &C::GetKwdDataByLabel)
        .def("get_data", &C::get_entity_ids)
        .def("set", &C::set)
        .def("info", &C::info_all_support, (bp::arg("type"), bp::arg("main") = 0))
        .def("info", &C::info_model, (bp::arg("type"), bp::arg("main") = 0, bp::arg("sub") = 0))
        .def("info", &C::info_kwdcards)
        .def("write", &C::write_subsystems)
        .def("write", &C::write)
        .def("newkeyword", &C::newkeyword)
        .def("setpartproperty", &C::setpartproperty)
        .def("get_data_nodearray", &C::get_data_nodearray)
        .def("get_data_solidarray", &C::get_data_solidarray)
        .def("get_data_shellarray", &C::get_data_shellarray)
        .def("set_kwd_data1", &C::SetKwdIData)
        .def("set_kwd_data2", &C::SetKwdFData)
        .def("set_kwd_data3", &C::SetKwdSData)
        .def("del_kwd", &C::DelKwd)
        .def("del_kwd", &C::DelKwdTuple)
        .def("deletemodel", &C::deletemodel);
}

void DefineValueClasses()
{
    // Only the lower-case id is bound for a node. Equality in node_vec compares ids, not
    // coordinates.
    bp::class_<KWD_Node>("KWD_Node")
        .def("X", &KWD_Node::X)
        .def("x", &KWD_Node::X)
        .def("Y", &KWD_Node::Y)
        .def("y", &KWD_Node::Y)
        .def("Z", &KWD_Node::Z)
        .def("z", &KWD_Node::Z)
        .def("id", &KWD_Node::Id);
    bp::class_<std::vector<KWD_Node>>("node_vec").def(bp::vector_indexing_suite<std::vector<KWD_Node>>());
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
    // Only methods are bound, not fields. The Python names adopt and setadopt reach Adpopt and
    // SetAdpopt, and a new object starts with every id at 0.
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

void DefineEnums()
{
    // All fourteen named versions are registered under their C++ names.
    Enum<KWD_OutVersion>("KWD_OutVersion",
                         {{"OV960", OV960}, {"OV970", OV970}, {"OV971", OV971}, {"OV971_R4", OV971_R4},
                          {"OV971_R5", OV971_R5}, {"OV971_R6", OV971_R6}, {"OV971_R7", OV971_R7},
                          {"OV971_R8", OV971_R8}, {"OV971_R9", OV971_R9}, {"OV971_R10", OV971_R10},
                          {"OV971_R11", OV971_R11}, {"OV971_R12", OV971_R12}, {"OV971_R13", OV971_R13},
                          {"OVDEV", OVDEV}});
// V stringises its argument, so each Python name equals its C++ enumerator; the values come from
// the enum, not from the order listed.
#define V(name) {#name, name}
    // The native-only selectors (node ids, part info, model title, database file names, number of
    // input files, keyword version) are not offered.
    Enum<KWD_GetDataType>("KWD_GetDataType",
                          {V(KWD_NUM_MODELS),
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
    // Every Set setting is offered.
    Enum<KWD_SetDataType>("KWD_SetDataType",
                          {V(KWD_SET_SWITCHMODEL), V(KWD_SET_RESETOUTSUBSYSFILENAME), V(KWD_SET_OUTVERSION),
                           V(KWD_SET_OUTABSOLUTEPATH), V(KWD_SET_OUTLONGFMT), V(KWD_SET_OUTI10FMT),
                           V(KWD_SET_OUTPARAMETER), V(KWD_SET_OUTTITLE), V(KWD_SET_OUTCOMMENT),
                           V(KWD_SET_OUTVNAME), V(KWD_SET_OUTEXACTIO)});
    // The three write forms are offered.
    Enum<KWD_OutType>("KWD_OutType",
                      {V(KWD_OUT_NORMAL), V(KWD_OUT_BYSUBSYSTEM), V(KWD_OUT_SPECIALSUBSYS)});
#undef V
}

}  // namespace

// The module name must match the built library's file name for import carvelo to find this init
// function.
BOOST_PYTHON_MODULE(carvelo)
{
    // Nothing carries a documentation text.
    bp::docstring_options noDocs(false, false, false);
    // Boost.Python looks up converters when a method is called, so Carvelo can be defined before
    // the value classes its methods return.
    DefineCarvelo();
    DefineValueClasses();
    DefineEnums();
}
