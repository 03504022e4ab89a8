// The Python-facing side of Carvelo: each method converts its Python arguments, calls the
// facade and builds fresh Python objects from the result. Nothing returned refers to a model.
#pragma once

#include <boost/python.hpp>

#include <vector>

#include "carvelo/carvelo.h"

// A field value that gives its value as a Python object.
class KWD_FieldValuePy : public KWD_FieldValue {
public:
    KWD_FieldValuePy(const char* name, int dtype, int ip, fieldval value, const char* help)
        : KWD_FieldValue(name, dtype, ip, value, help) {}
    // str for text, int for integers, float for reals; any other type reads the value's first
    // eight bytes as an integer.
    boost::python::object GetVal() const;
};

class CarveloPy : public Carvelo {
public:
    CarveloPy() = default;
    explicit CarveloPy(const char* path) : Carvelo(path) {}

    boost::python::object get_data(KWD_GetDataType type);
    boost::python::dict GetKwdData(KWD_GetDataType type, const char* keyword, long long id);
    boost::python::dict GetKwdDataByLabel(KWD_GetDataType type, const char* keyword, const char* label);
    boost::python::list get_entity_ids(KWD_GetDataType type, const char* keyword);
    void set(KWD_SetDataType type, boost::python::object value);
    boost::python::list info_all_support(KWD_GetDataType type, const char* main);
    boost::python::dict info_model(KWD_GetDataType type, const char* main, const char* sub);
    boost::python::dict info_kwdcards(KWD_GetDataType type, const char* name);
    int write_subsystems(boost::python::object files);
    int write(const char* path);
    void newkeyword(const char* text);
    int setpartproperty(KWD_GetDataType type, long long pid, boost::python::object props);
    boost::python::list get_data_nodearray();
    boost::python::list get_data_solidarray();
    boost::python::list get_data_shellarray();
    int SetKwdIData(KWD_GetDataType type, const char* keyword, long long id, int pos, long long value);
    int SetKwdFData(KWD_GetDataType type, const char* keyword, long long id, int pos, double value);
    int SetKwdSData(KWD_GetDataType type, const char* keyword, long long id, int pos, const char* value);
    int DelKwd(KWD_GetDataType type, const char* keyword, long long id);
    int DelKwdTuple(KWD_GetDataType type, const char* keyword, boost::python::tuple ids);
    int deletemodel(int n);

private:
    // The input files of the current model (subsystem id and file name), in subsystem order.
    std::vector<KWD_Subsystem_Info> InputFiles();
    // The subsystem id that a merged write names: the deck's own first input file.
    int FirstSubsystemId();
};
