# Writes the menu entry for the folder the program is installed into; run by `cmake --install`.
# In: entry_exec, entry_path, entry_icon (plain paths), entry_template, entry_output.
#
# A game folder's path may hold spaces and other characters that the desktop entry format gives a
# meaning, so each value is escaped as freedesktop.org's Desktop Entry Specification asks.

# A string value: backslash, and the control characters the format writes as escapes.
function(escape_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    # A leading space would be taken for the space around the '='.
    if(value MATCHES "^ ")
        string(REGEX REPLACE "^ " "\\\\s" value "${value}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The program as Exec's only argument: quoted, with the four characters that stay special inside
# the quotes escaped, '%' doubled so it is not read as a field code, and then escaped as a string
# (the reader undoes the string escapes first).
function(escape_exec out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    string(REPLACE "%" "%%" value "${value}")
    escape_string(value "\"${value}\"")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

if(entry_exec MATCHES "%")
    # Written as the format asks ('%%'), which GLib's launcher (GNOME's menus) does not undo
    # before it looks for the program, so it does not start it.
    message(WARNING "The folder's path holds a '%': some desktop menus cannot start Tarvolin "
        "from ${entry_path}; a folder without '%' in its path avoids that.")
endif()
escape_exec(entry_exec "${entry_exec}")
escape_string(entry_path "${entry_path}")
escape_string(entry_icon "${entry_icon}")
configure_file("${entry_template}" "${entry_output}" @ONLY)
