# shell_quote(OUT VALUE): VALUE for the shell, in single quotes whatever it
# holds: each quote in it ends the quoting, stands escaped, and starts it
# again.
function(shell_quote out value)
  string(REPLACE "'" "'\\''" value "${value}")
  set(${out} "'${value}'" PARENT_SCOPE)
endfunction()
