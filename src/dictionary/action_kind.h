// The action a dictionary dialog takes on a row: the number the system's routines take (1 add,
// 2 modify, 3 delete, 4 copy), which data can still pass as a number.
#pragma once

namespace dictionary {

// The action of a row dialog (a header model, an expression, an environment, a chart, an index ...).
enum class ModelActionKind { Add = 1, Modify = 2, Delete = 3, Copy = 4 };

// The action a number names, as the routines registered for data receive it. A number outside 1 to 4
// keeps its value and so takes the path of no named action, as it always did.
constexpr ModelActionKind modelActionOf(int nAction) { return static_cast<ModelActionKind>(nAction); }

}  // namespace dictionary
