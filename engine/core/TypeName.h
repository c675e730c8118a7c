#pragma once
// The simple (unqualified, demangled) name of a C++ type, as log lines and resource paths use it.
#include <string>
#include <typeinfo>

namespace engine {

std::string DemangledName(const std::type_info& type);
// "vyn::tonkle::GameCtrl" -> "GameCtrl"; template arguments are kept.
std::string SimpleName(const std::type_info& type);

template <class T>
const std::string& SimpleTypeName() {
    static const std::string name = SimpleName(typeid(T));
    return name;
}

}  // namespace engine
